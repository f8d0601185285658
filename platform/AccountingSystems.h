#pragma once
// The twelve accounting systems a new account set can be set up with, in the order of the set-up
// wizard's list. Client and server both speak them: the client sends a system's position
// and its name, the server loads the chart of that system.

inline constexpr int kAccountingSystemCount = 12;

struct TAccountingSystem {
    const char* Name;    // the list's text, also the name of the system's chart script
    int LevelOneLength;  // the code length of a level-1 account
};

inline constexpr TAccountingSystem kAccountingSystemList[kAccountingSystemCount] = {
    {"新会计制度", 4},       {"行政单位", 3},       {"普通事业单位", 3},     {"工业企业", 3},
    {"商品流通企业", 3},     {"运输(交通)企业", 3}, {"旅游饮食服务企业", 3}, {"施工企业", 3},
    {"小企业会计制度", 4},   {"新会计制度二", 4},   {"小企业会计准则", 4},   {"新会计制度三", 3},
};
