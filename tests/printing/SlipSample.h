#pragma once

#include "printing/SlipRecords.h"
#include "station/SessionState.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The sale the slip tests print: pre-sale 125 and sale 812 of `seller`, for client 37, the
// pre-sale issued on 7 March 2024 and its document on the 8th.
namespace SlipSample {

inline SessionState session(const QString& operationCode, const QString& seller = QStringLiteral("JOSÉ"))
{
    SessionState s;
    s.OperationCode = operationCode;
    s.NextPreSaleNumber = 125;
    s.NextSaleNumber = 812;
    s.SellerName = seller;
    return s;
}

inline SlipRecords records() { return SlipRecords::fromValues(37, QDate(2024, 3, 7), QDate(2024, 3, 8)); }

// The 54-byte header of an uncompressed 24-bit bitmap of 40000 x 40000 dots, and nothing
// after it: no logo, as its header alone tells.
inline QByteArray oversizedLogo()
{
    QByteArray file = "BM";
    file += QByteArray("\x36\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x40\x9c\0\0\x40\x9c\0\0\x01\0\x18\0", 28);
    return file + QByteArray(24, '\0');
}

}
