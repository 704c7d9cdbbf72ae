/*
 * Takes the station through its run: claim the install, open the local store, open the back
 * office, settle a list left as concluding, and close. The two start steps must come in that
 * order, because settling needs both data modules open. Database errors caught here are shown
 * through m_ui, and only a failed emptying of the item list makes a start step return false.
 */
#include "station/Station.h"

#include "data/DatabaseError.h"
#include "data/Log.h"
#include "station/ConcludedList.h"
#include "station/Interaction.h"

// m_paths is declared before m_lock, which is built from it; ui is kept by reference and must
// outlive the station.
Station::Station(InstallPaths paths, Interaction& ui)
    : m_paths(std::move(paths))
    , m_ui(ui)
    , m_lock(m_paths)
{
}

bool Station::claimInstall()
{
    switch (m_lock.take()) {
    case InstallLock::Result::HeldByAnother:
        m_ui.error(InstallLock::heldText(m_paths));
        return false;
    // Unlike a lock held by another station, this lets start-up go on without a lock, after a
    // warning.
    case InstallLock::Result::NotAFile:
        qCWarning(lcStartup) << "no lock on the install:" << m_lock.lockFile() << "is not a file";
        m_ui.error(InstallLock::notAFileText(m_paths));
        return true;
    case InstallLock::Result::Taken:
    case InstallLock::Result::Unavailable:
        break;
    }
    return true;
}

Station::~Station() = default;

bool Station::startLocalStore()
{
    labels.setUser(QString());
    labels.setPrinter(QString());
    MD_SQLite = std::make_unique<ModuloDados_SQLite>(m_paths, m_ui);
    try {
        MD_SQLite->DataModuleCreate();
    } catch (const DatabaseError& e) {
        m_ui.error(e.message());
    }
    // A list noted as concluding stays until the back office tells whether it holds it.
    bool noted = false;
    // With the store closed or the query failing, noted stays false, so deleteAll is tried and its
    // outcome decides the result.
    try {
        noted = MD_SQLite->isOpen() && MD_SQLite->QyListaProdutos().concluding();
    } catch (const DatabaseError&) {
        // The schema step that makes the note's table has shown its failure already.
    }
    try {
        if (!noted)
            MD_SQLite->QyListaProdutos().deleteAll();
    } catch (const DatabaseError& e) {
        m_ui.error(e.message());
        return false;
    }
    return true;
}

void Station::startBackOffice(const Wait& wait)
{
    m_config = Configuration::load(m_paths.configFile());
    MD = std::make_unique<ModuloDados>(m_paths, m_config);
    // The work may not touch the screens, so it only keeps the error's text; the message is shown
    // after the wait has returned.
    QString failure;
    const auto open = [&] {
        try {
            MD->DataModuleCreate();
        } catch (const DatabaseError& e) {
            failure = e.message();
        }
    };
    if (wait)
        wait(open);
    else
        open();
    if (!failure.isEmpty())
        m_ui.error(failure);
    settleConcludedList();
}

void Station::settleConcludedList()
{
    if (!MD_SQLite || !MD_SQLite->isOpen() || !MD || !MD->ZConnection1.isOpen())
        return;
    try {
        const ConcludedList::Settled settled
            = ConcludedList::settle(MD_SQLite->QyListaProdutos(), MD->ZConnection1, {});
        // A list that was not recorded is mentioned only if it still has items; other outcomes
        // pass silently.
        if (settled.outcome == ConcludedList::Outcome::Recorded)
            m_ui.message(settled.emptyingError.isEmpty()
                    ? ConcludedList::emptiedText(settled.preSaleNumber)
                    : ConcludedList::notAgainText(settled.preSaleNumber, settled.emptyingError));
        else if (settled.outcome == ConcludedList::Outcome::NotRecorded
            && MD_SQLite->QyListaProdutos().count() > 0)
            m_ui.message(ConcludedList::notRecordedText(settled.preSaleNumber));
    } catch (const DatabaseError& e) {
        m_ui.error(e.message());
    }
}

void Station::shutDown()
{
    // MD is still null when the run ends before startBackOffice.
    if (MD)
        MD->closeAll();
}
