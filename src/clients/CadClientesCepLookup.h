#pragma once

#include "clients/CadClientesEntry.h"
#include "clients/cepwsAddress.h"

#include <memory>
#include <optional>

class CEPServicePort;
class Interaction;
class QNetworkAccessManager;
class Station;

// The postal-code lookup of the registration screen, one press at a time: the screen
// calls begin(), shows the wait window around fetch() and copies the pieces with apply().
class CadClientesCepLookup {
public:
    CadClientesCepLookup(Station& station, Interaction& ui, QNetworkAccessManager& network);
    ~CadClientesCepLookup();

    // Obtains the service contract, then refuses an empty postal code with the tab's message.
    bool begin(CadClientesEntry::Tab tab, const QString& cep);
    // The address of cep, sent exactly as typed; nothing when the service failed in any
    // way (that is not reported to the salesperson).
    std::optional<CepAddress> fetch(const QString& cep);
    // Puts the pieces into the tab's fields; the billing tab has no municipality code.
    static void apply(CadClientesEntry::Tab tab, const CepAddress& address, CadClientesAddress& fields);

    static QString missingCepMessage(CadClientesEntry::Tab tab);

    // For tests: the time the service may take.
    void setTimeoutMs(int ms);

private:
    Station& m_station;
    Interaction& m_ui;
    QNetworkAccessManager& m_network;
    std::unique_ptr<CEPServicePort> m_port;
};
