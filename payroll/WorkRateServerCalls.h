#pragma once
// The typed calls of the piece-rate windows: each takes its values, fills the argument list of
// its catalogue row and answers the status. The list calls leave their rows for a dataset on
// "QueryProvider". A lost connection raises, as every server call does.

#include <QString>

class AppServer;

namespace PieceRateServer {

int ListWorkTypes(AppServer& server);
int SaveWorkType(AppServer& server, int id, const QString& name, const QString& memo, QChar mode);
int DeleteWorkType(AppServer& server, int id);

int ListWorkProcedures(AppServer& server);
int SaveWorkProcedure(AppServer& server, int id, const QString& workTypeName, const QString& name, double unitPrice,
                      QChar mode);
int DeleteWorkProcedure(AppServer& server, int id);

// Kind 'T' lists the records dated from … to, 'F' every record (the dates empty).
int ListPieceRateRecords(AppServer& server, QChar kind, const QString& from, const QString& to);
struct TPieceRateRecordRow {
    int Id = 0;
    QString PersonID, Date;
    int ProcedureId = 0;
    double Quantity = 0, Amount = 0;
};
int SavePieceRateRecord(AppServer& server, const TPieceRateRecordRow& record, QChar mode);
int DeletePieceRateRecord(AppServer& server, int id);

// Mode 'A' every template (line), 'U' only those in use.
int ListTemplates(AppServer& server, QChar mode);
int ListTemplateLines(AppServer& server, int templateId, QChar mode);
// Mode 'A', 'M' or 'D'; the status is the id saved when 0 or more.
int SaveTemplate(AppServer& server, int id, const QString& name, const QString& code, int inUse, QChar mode);
int SaveTemplateLine(AppServer& server, int indexId, int templateId, const QString& personId, int procedureId,
                     double quantity, int inUse, QChar mode);

}  // namespace PieceRateServer
