#pragma once
// The information datasets of a print job, asked from the application server by method name:
// "公司信息" always, "单位信息" for the job's unit and "职员信息" for its employee. Without a
// connection there are none.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/DataPacket.h"

class TFormPrintClass;
class TSocketConnection;

using TNamedDataSets = std::vector<std::pair<QString, std::unique_ptr<TDataPacket>>>;

TNamedDataSets BuildInfoDataSets(const TFormPrintClass& job);

// The information datasets of one run of print jobs (continuous printing of many documents):
// the company, the unit and the operator do not change within a run, so each is asked of the
// server once and every job of the run gets a copy. It lives as long as the run.
class TPrintInfoCache {
public:
    std::unique_ptr<TDataPacket> Kept(const QString& key,
                                      const std::function<std::unique_ptr<TDataPacket>()>& ask);

private:
    QHash<QString, TDataPacket> kept_;
};

std::unique_ptr<TDataPacket> BuildCompanyInfo(TSocketConnection& connection);
// kind "B" business unit, "E" employee.
std::unique_ptr<TDataPacket> BuildBasicInfo(TSocketConnection& connection, const QString& kind,
                                            const QString& id);
