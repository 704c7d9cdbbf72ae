#pragma once

#include "data/Dataset.h"
#include "data/FbConnection.h"
#include "data/ProductCodeIndex.h"
#include "station/Configuration.h"
#include "station/InstallPaths.h"

// The back-office data module: the back-office connection, the PDV connection and
// every back-office dataset.
class ModuloDados {
public:
    ModuloDados(InstallPaths paths, const Configuration& config);
    ModuloDados(const ModuloDados&) = delete;
    ModuloDados& operator=(const ModuloDados&) = delete;

    // Opens the back-office connection, then the PDV connection. Throws DatabaseError
    // with the start-up message of the connection that failed (the PDV one is not tried
    // when the back-office one fails).
    void DataModuleCreate();

    // The client library both server connections use: the preferred file in the install
    // folder when it exists, else Miro42/LibraryLocation (empty: no library, the connections fail).
    QString clientLibraryPath() const;
    FbConnectParams backOfficeParams() const;
    FbConnectParams pdvParams() const;
    // Miro42/LockTimeout: seconds a back-office statement waits for a row that another
    // station or the back office holds; missing, zero or not a number gives the default.
    int lockTimeout() const;
    static constexpr int kDefaultLockTimeout = 10;
    // Miro42/StatementTimeout: seconds any one call to a server (back office or PDV) may wait
    // before it is cancelled; missing, zero or not a number gives the default.
    int statementTimeout() const;
    static constexpr int kDefaultStatementTimeout = 30;

    // Closes every dataset, then the PDV and the back-office connections; a transaction
    // left open (a conclusion stopped half-way) is rolled back. For the end of the run.
    void closeAll();
    static constexpr int kClosingBoundMs = 250;

    // How long an attach waits for a server that does not answer (Miro42/ConnectTimeout,
    // seconds; the PDV connection and the price table's search connection use it too).
    static constexpr int DefaultConnectTimeoutSeconds = 10;
    int connectTimeoutSeconds() const;

    const Configuration& config() const { return m_config; }
    const InstallPaths& paths() const { return m_paths; }

    FbConnection ZConnection1 { QStringLiteral("ZConnection1") };
    FbConnection FDConnection_PDV { QStringLiteral("FDConnection_PDV") };

    Dataset ZQyCadProdutos;
    Dataset ZQyCadProdutosComp;
    Dataset ZQyCadProdutosFiscal;
    Dataset ZTbCustomizacao;
    Dataset ZTbCadEmpresas;
    Dataset ZQyPermissoes;
    Dataset ZQyCadClientes;
    Dataset ZQyCadClientesCob;
    Dataset ZQyCadClientesEnt;
    Dataset ZQyCadClientesStatus;
    Dataset ZQyCadClientesDtCad;
    Dataset ZQyPreVendas;
    Dataset ZQyPreVendasItens;
    Dataset ZQyPreVendasCli;
    Dataset ZQyVendas;
    Dataset ZQyVendasItens;
    Dataset ZQyVendasItensComp;
    Dataset ZQyVendasItensPreVendasVale;
    Dataset ZQyMovEstoque;
    Dataset ZQyMovEstoqueItens;
    Dataset ZQyGen;
    Dataset ZQyGeral;
    Dataset TbCadSitTrib; // on the PDV connection

    // Product codes to CadProdutos keys, read when the price table first opens.
    std::shared_ptr<ProductCodeIndex> productCodes = std::make_shared<ProductCodeIndex>();

    static QString backOfficeErrorText();
    static QString pdvErrorText();

private:
    FbConnectParams serverParams(const QString& section) const;
    // A whole number of seconds in section Miro42; fallback when missing or not above 0.
    int secondsSetting(const QString& key, int fallback) const;

    InstallPaths m_paths;
    Configuration m_config;
};
