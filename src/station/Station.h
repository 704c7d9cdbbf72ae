#pragma once

#include "station/Configuration.h"
#include "station/InstallLock.h"
#include "station/InstallPaths.h"
#include "station/MainLabels.h"
#include "station/ModuloDados.h"
#include "station/ModuloDados_SQLite.h"
#include "station/SessionState.h"

#include <functional>
#include <memory>

class Interaction;

// What lives for the whole run: the session values, the main screen's shared labels,
// the configuration and the data modules. Made once in main and handed to screens.
class Station {
public:
    Station(InstallPaths paths, Interaction& ui);
    ~Station();

    // Before anything of the install is touched: false, after the message, when another
    // station of this install is running (this one must not start).
    bool claimInstall();

    // Run by the main screen's show, before any server is opened: empties the two status
    // labels, creates the local store module, empties the item list (not a list noted as
    // concluding, which the back office settles). False when start-up
    // must end (the work file could not be opened and emptying the list failed as well).
    bool startLocalStore();
    // Runs the work it is given and returns when the work is done. The station's own
    // keeps the screens painted and shows that it is waiting; the work touches nothing
    // of the screens.
    using Wait = std::function<void(const std::function<void()>& work)>;

    // Run once the main screen is up: reads the configuration and opens the back-office
    // and PDV connections (inside `wait` when given); a failure is shown and start-up goes on.
    // Then a list the work file kept noted as concluding is settled (settleConcludedList).
    void startBackOffice(const Wait& wait = {});
    // A list noted as concluding when the station last ended: emptied, with a message, when
    // the back office holds its pre-sale; kept, with a message, when it does not; left for
    // the next "Concluir" when the back office cannot be asked.
    void settleConcludedList();

    // The end of the run: closes the back-office datasets and connections in order (a
    // transaction left open is rolled back). The item list stays as it is; the local work
    // file is closed with its module. Safe to call more than once.
    void shutDown();

    const InstallPaths& paths() const { return m_paths; }
    Interaction& ui() { return m_ui; }
    const Configuration& config() const { return m_config; }

    SessionState session;
    MainLabels labels;
    std::unique_ptr<ModuloDados_SQLite> MD_SQLite;
    std::unique_ptr<ModuloDados> MD;

private:
    InstallPaths m_paths;
    Interaction& m_ui;
    Configuration m_config;
    InstallLock m_lock;
};
