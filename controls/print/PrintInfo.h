#pragma once
// The information datasets of a print job, asked from the application server by method name:
// "公司信息" always, "单位信息" for the job's unit and "职员信息" for its employee. Without a
// connection there are none.
#include <QList>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "platform/DataPacket.h"

class TFormPrintClass;
class TSocketConnection;

using TNamedDataSets = std::vector<std::pair<QString, std::unique_ptr<TDataPacket>>>;

TNamedDataSets BuildInfoDataSets(const TFormPrintClass& job);

std::unique_ptr<TDataPacket> BuildCompanyInfo(TSocketConnection& connection);
// kind "B" business unit, "E" employee.
std::unique_ptr<TDataPacket> BuildBasicInfo(TSocketConnection& connection, const QString& kind,
                                            const QString& id);
