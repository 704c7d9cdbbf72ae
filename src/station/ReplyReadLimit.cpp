/*
 * Sets the reply's read buffer limit at once, then again when its socket starts connecting and
 * when its request is sent.
 */
#include "station/ReplyReadLimit.h"

#include <QNetworkReply>

void limitReplyReadBuffer(QNetworkReply* reply, qint64 bytes)
{
    reply->setReadBufferSize(bytes);
    const auto again = [reply, bytes] { reply->setReadBufferSize(bytes); };
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply, again);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, again);
}
