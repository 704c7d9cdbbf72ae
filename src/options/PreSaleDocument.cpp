/*
 * Follows a pre-sale to its document in up to three reads: the pre-sale, its client link, then the
 * Vendas row under the linked number. A step that cannot lead on returns early with the state
 * reached, and the fields filled until then stay usable. The message text is built from that state
 * and the two numbers alone.
 */
#include "options/PreSaleDocument.h"

#include "data/FbConnection.h"
#include "data/SqlText.h"
#include "options/FixedText.h"

PreSaleDocument PreSaleDocument::find(FbConnection& connection, int preSaleNumber)
{
    PreSaleDocument found;
    found.preSaleNumber = preSaleNumber;
    const FbResult preSale = connection.query(
        SqlText::join({ QStringLiteral("SELECT DataEmissao, TotalGeral, TipoOP, NumeroVendaMIRO"),
            QStringLiteral("FROM PreVendas"), QStringLiteral("WHERE"),
            QStringLiteral("NumeroVenda = :Par0") }),
        { preSaleNumber });
    // The state is still the default PreSaleGone, and preSaleNumber is already set for the
    // message.
    if (preSale.isEmpty())
        return found;
    // The kind is compared as exact text below, so a padded "PD " must become "PD" first.
    found.code = withoutPadding(preSale.value(0, QStringLiteral("TipoOP")).toString());
    found.issued = preSale.value(0, QStringLiteral("DataEmissao"));
    found.total = preSale.value(0, QStringLiteral("TotalGeral")).toDouble();
    const FbResult link = connection.query(
        SqlText::join({ QStringLiteral("SELECT CodCliente"), QStringLiteral("FROM PreVendasCli"),
            QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0") }),
        { preSaleNumber });
    if (!link.isEmpty())
        found.client = link.rows.front().front();

    static const QStringList kWithDocument
        = { QStringLiteral("OR"), QStringLiteral("VL"), QStringLiteral("PD"), QStringLiteral("NF") };
    // Any code outside the list, an empty one included, ends here without its link number being
    // read.
    if (!kWithDocument.contains(found.code)) {
        found.state = State::NoDocument;
        return found;
    }
    const QVariant number = preSale.value(0, QStringLiteral("NumeroVendaMIRO"));
    // Zero and negative numbers count as no link, just like null.
    if (number.isNull() || number.toInt() <= 0) {
        found.state = State::Unlinked;
        return found;
    }
    // Set before the lookup, so that the DocumentGone message can name the missing document.
    found.documentNumber = number.toInt();
    const FbResult document
        = connection.query(SqlText::join({ QStringLiteral("SELECT Situacao"), QStringLiteral("FROM Vendas"),
                               QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0") }),
            { found.documentNumber });
    if (document.isEmpty()) {
        found.state = State::DocumentGone;
        return found;
    }
    // Live only says that the row exists; situacao is handed over unjudged, and the redo compares
    // it with the one it expects for the kind, such as "OS" for "OR".
    found.state = State::Live;
    found.situacao = withoutPadding(document.rows.front().front().toString());
    return found;
}

QString PreSaleDocument::whyNone() const
{
    switch (state) {
    case State::PreSaleGone:
        return QStringLiteral("A pré-venda nº %1 não existe mais na retaguarda.").arg(preSaleNumber);
    case State::Unlinked:
        return QStringLiteral("A pré-venda nº %1 não está ligada a nenhum documento da retaguarda: não é "
                              "possível saber qual documento é o dela.")
            .arg(preSaleNumber);
    case State::DocumentGone:
        // Each arg call fills the lowest marker left, so the document number must come first.
        return QStringLiteral("O documento nº %1 da pré-venda nº %2 não existe mais na retaguarda: foi "
                              "substituído ou excluído.")
            .arg(documentNumber)
            .arg(preSaleNumber);
    case State::NoDocument:
    case State::Live:
        break;
    }
    return {};
}
