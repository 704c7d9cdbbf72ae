#pragma once

#include <QVariant>
#include <functional>

// The columns the slip reads from the current rows of ZQyVendas and ZQyPreVendas. Each is
// read only when the slip needs it, so a closed dataset fails the slip at that step: a
// reader throws when its dataset cannot give the value, and an unset reader counts as such.
// A null QVariant is a null column.
struct SlipRecords {
    std::function<QVariant()> vendasNumeroCli;
    std::function<QVariant()> vendasDataEmissao;
    std::function<QVariant()> preVendasDataEmissao;

    // Readers of values already at hand.
    static SlipRecords fromValues(const QVariant& vendasNumeroCli, const QVariant& vendasDataEmissao,
        const QVariant& preVendasDataEmissao)
    {
        return { [=] { return vendasNumeroCli; }, [=] { return vendasDataEmissao; },
            [=] { return preVendasDataEmissao; } };
    }
};
