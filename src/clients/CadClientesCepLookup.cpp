/*
 * Turns a typed postal code into the address fields of one tab through a web service. begin() has
 * to come first: it builds the service port from the station's settings, and fetch() and
 * setTimeoutMs() work on that port. A failed lookup ends as an empty optional, which leaves
 * apply() nothing to copy.
 */
#include "clients/CadClientesCepLookup.h"

#include "clients/cepws.h"
#include "data/Log.h"
#include "station/Interaction.h"
#include "station/Settings.h"
#include "station/Station.h"

CadClientesCepLookup::CadClientesCepLookup(Station& station, Interaction& ui, QNetworkAccessManager& network)
    : m_station(station)
    , m_ui(ui)
    , m_network(network)
{
}

// Defined here, where CEPServicePort is a complete type: the unique_ptr needs that to delete the
// port, and the header only declares the class.
CadClientesCepLookup::~CadClientesCepLookup() = default;

QString CadClientesCepLookup::missingCepMessage(CadClientesEntry::Tab tab)
{
    switch (tab) {
    case CadClientesEntry::NotaFiscal:
        return QStringLiteral(
            "Para fazer a busca do endereço, é necessário digitar o CEP do endereço da nota fiscal!");
    case CadClientesEntry::Cobranca:
        return QStringLiteral(
            "Para fazer a busca do endereço, é necessário digitar o CEP do endereço de cobrança!");
    case CadClientesEntry::Entrega:
        return QStringLiteral(
            "Para fazer a busca do endereço, é necessário digitar o CEP do endereço de entrega!");
    }
    return {};
}

bool CadClientesCepLookup::begin(CadClientesEntry::Tab tab, const QString& cep)
{
    // Each press replaces the port, so a time-out set through setTimeoutMs() lasts only until the
    // next begin().
    m_port = std::make_unique<CEPServicePort>(m_network, cepServiceSettings(m_station.config()));
    if (cep.isEmpty()) {
        m_ui.message(missingCepMessage(tab));
        return false;
    }
    return true;
}

void CadClientesCepLookup::setTimeoutMs(int ms)
{
    if (m_port)
        m_port->setTimeoutMs(ms);
}

std::optional<CepAddress> CadClientesCepLookup::fetch(const QString& cep)
{
    if (!m_port)
        return std::nullopt;
    try {
        return CepAddressFromAnswer(m_port->obterLogradouroAuth(cep));
    } catch (const std::exception& e) {
        // The salesperson is not told and types the address; IT needs the service's own
        // words (a CepServiceError's text, which never carries the account password).
        qCWarning(lcClients).noquote()
            << "postal-code lookup of" << cep << "failed:" << QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

void CadClientesCepLookup::apply(
    CadClientesEntry::Tab tab, const CepAddress& address, CadClientesAddress& fields)
{
    fields.endereco = address.logradouro;
    fields.bairro = address.bairro;
    fields.cidade = address.cidade;
    fields.uf = address.uf;
    // For the billing tab the code already in fields stays as it was; it is not cleared.
    if (tab != CadClientesEntry::Cobranca)
        fields.codMunicipio = address.codigoMunicipio;
}
