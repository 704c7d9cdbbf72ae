#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class FbConnection;
class TestDatabase;

// Another station that keeps changing one row: takeRow() has it change the row in an open
// transaction, which it commits once a statement of another attachment waits for the row.
// Called before each try of a statement, every try meets a change committed meanwhile (an
// update conflict) and none a lock time-out.
class RowChanger {
public:
    // `change` is the statement that changes the row.
    RowChanger(const TestDatabase& db, QString change);
    ~RowChanger();
    RowChanger(const RowChanger&) = delete;
    RowChanger& operator=(const RowChanger&) = delete;

    // Takes the row unless it holds it already, once its last change is committed.
    void takeRow();

private:
    enum class State { Free, Holding, Committing };
    bool waitedFor();
    void commitEachWaitedFor();

    std::unique_ptr<FbConnection> m_holder;
    std::unique_ptr<FbConnection> m_monitor;
    QString m_change;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    State m_state = State::Free;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};
