#pragma once

#include "data/LocalItemStore.h"
#include "station/InstallPaths.h"

#include <QSqlDatabase>
#include <QString>

class Interaction;

// The local store module: the SQLite work file and the item list over it.
class ModuloDados_SQLite {
public:
    ModuloDados_SQLite(InstallPaths paths, Interaction& ui);
    ~ModuloDados_SQLite();
    ModuloDados_SQLite(const ModuloDados_SQLite&) = delete;
    ModuloDados_SQLite& operator=(const ModuloDados_SQLite&) = delete;

    // Creates the work folder, opens or creates the work file (new files in UTF-16)
    // and runs the schema steps. Throws DatabaseError with the start-up message when
    // the file cannot be opened or created; the module stays with its connection closed.
    void DataModuleCreate();
    // The schema steps, run after each successful open; a failing step is shown and
    // stops the remaining ones, never the open.
    void FDConnection1AfterConnect();

    bool isOpen() const;
    QSqlDatabase FDConnection1() const;
    LocalItemStore& QyListaProdutos() { return m_items; }
    const LocalItemStore& QyListaProdutos() const { return m_items; }
    // The running total of the list ("SELECT sum(ValorTotalItem) as totalvendas" ...).
    double QySomaProdutos() const { return m_items.sumTotal(); }

    // "Erro de conexão com o banco de dados! " + two carriage returns + the work file.
    QString connectionErrorText() const;

private:
    InstallPaths m_paths;
    Interaction& m_ui;
    QString m_connectionName;
    LocalItemStore m_items;
};
