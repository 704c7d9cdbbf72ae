/*
 * Builds the product search statements and hands them to the background query as a plan of one or
 * two steps. Where the in-memory code map can help, a quick step restricted to known keys goes
 * first; the full search always follows, so products the map places wrongly are still looked for.
 * The plan is made on the worker from copies of the field and text and a shared hold on the map.
 */
#include "entry/ProductSearch.h"

#include "data/FbClient.h"
#include "data/ProductCodeIndex.h"
#include "data/SqlText.h"

namespace {

QStringList searchLines(const QString& condition, const QString& order)
{
    // The condition stands at index 4 and must end in AND, because the next line continues it.
    // Null and blank descriptions are left out. A product whose group has no CadGrupos row drops
    // out as well, since the last test on a NULL is not true.
    return { QStringLiteral("SELECT P.*"), QStringLiteral("FROM CadProdutos P"),
        QStringLiteral("LEFT JOIN CadGrupos G ON (G.CodGrupo = P.CodGrupo)"), QStringLiteral("WHERE"),
        condition, QStringLiteral("COALESCE(NULLIF(TRIM(P.Descricao), ''), '') <> ''"),
        QStringLiteral("AND (G.CodGrupo NOT STARTING WITH 'FORA-')"), order };
}

}

ProductSearch::ProductSearch(std::shared_ptr<FbClient> client, FbConnectParams params, QObject* parent,
    std::shared_ptr<ProductCodeIndex> codes)
    : BackgroundQuery(std::move(client), std::move(params), QStringLiteral("ZConnection1_Pesquisa"), parent,
        connectionFailedText(QStringLiteral("%1")))
    , m_codes(std::move(codes))
{
}

QString ProductSearch::connectionFailedText(const QString& why)
{
    return QStringLiteral(
        "A tabela de preços não conseguiu se conectar ao banco de dados do MIRO42. Verifique a "
        "rede e o servidor e pesquise de novo.\r\r%1")
        .arg(why);
}

QStringList ProductSearch::statement(Field field)
{
    switch (field) {
    case ByGroup:
        return searchLines(QStringLiteral("P.CodGrupo = :Par0 AND"), QStringLiteral("ORDER BY P.CodProduto"));
    case ByCode:
        return searchLines(
            QStringLiteral("P.CodProduto = :Par0 AND"), QStringLiteral("ORDER BY P.CodProduto"));
    case ByDescription:
        return searchLines(
            QStringLiteral("P.Descricao Like :Par0 AND"), QStringLiteral("ORDER BY P.Descricao"));
    }
    return {};
}

SqlParams ProductSearch::parameters(Field field, const QString& text)
{
    // The pattern finds the text anywhere in the description: "cabo" becomes "%%cabo%%", and
    // doubled percent signs match just as single ones do. A % or _ typed by the user acts as a
    // wildcard too.
    if (field == ByDescription)
        return { QVariant(QStringLiteral("%%") + text + QStringLiteral("%%")) };
    return { text };
}

ProductSearch::Request ProductSearch::request(Field field, const QString& text, const ProductCodeIndex* codes)
{
    Request plain { statement(field), parameters(field, text), false };
    // The plain statement is the answer whenever the map cannot narrow the search: by group,
    // without a map, before its first snapshot, or with more than kMaxKeys keys.
    if (field == ByGroup || !codes)
        return plain;
    const std::shared_ptr<const ProductCodeIndex::Snapshot> map = codes->snapshot();
    if (!map)
        return plain;
    std::vector<int> keys = field == ByCode
        ? map->keys(text)
        : map->firstByDescription(plain.params.front().toString(), kFirstPage);
    if (int(keys.size()) > kMaxKeys)
        return plain;
    SqlParams params { plain.params.front() };
    // Keys above the snapshot's highest are let in so that products added since then can be found;
    // the statement's own condition still decides whether they match.
    QString condition = QStringLiteral("(P.IDPK > ");
    if (!keys.empty()) {
        // Padded to a power of two with the last key, so that few statement texts are prepared.
        size_t slots = 1;
        // Three keys 7, 9, 12 become 7, 9, 12, 12. They take :Par1 to :Par4, after the search text
        // in :Par0, and the highest key takes :Par5. Repeating a key does not change what IN
        // finds.
        while (slots < keys.size())
            slots *= 2;
        keys.resize(slots, keys.back());
        QStringList markers;
        for (const int key : keys) {
            markers << QStringLiteral(":Par") + QString::number(params.size());
            params << key;
        }
        condition = QStringLiteral("(P.IDPK IN (") + markers.join(QStringLiteral(", "))
            + QStringLiteral(") OR P.IDPK > ");
    }
    condition += QStringLiteral(":Par") + QString::number(params.size()) + QStringLiteral(") AND");
    params << map->highestKey;
    QStringList lines = statement(field);
    // Index 5 is right after the field's own condition, whose AND leads into this one.
    lines.insert(5, condition);
    return { lines, params, true };
}

std::vector<BackgroundQuery::Step> ProductSearch::plan(
    Field field, const QString& text, const ProductCodeIndex* codes)
{
    std::vector<Step> steps;
    Request quick = request(field, text, codes);
    if (quick.keyed)
        steps.push_back({ std::move(quick.lines), std::move(quick.params), true });
    // Runs without the key restriction, so it also reaches products whose code or description
    // changed after the snapshot.
    steps.push_back({ statement(field), parameters(field, text), false });
    return steps;
}

quint64 ProductSearch::search(Field field, const QString& text)
{
    // A group search does not use the map, so it does not ask for a refresh.
    if (field != ByGroup && m_codes)
        m_codes->refreshIfStale(client(), connectParams());
    // The plan holds the index itself, not this object: it runs on the worker.
    return start([field, text, codes = m_codes] { return plan(field, text, codes.get()); });
}
