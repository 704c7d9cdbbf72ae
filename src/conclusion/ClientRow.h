#pragma once

#include <QVariant>

// The client of a conclusion: the columns of the current row of ZQyCadClientes that the
// records carry (null when there is no current row).
struct ClientRow {
    QVariant CodCliente;
    QVariant Nome;
};
