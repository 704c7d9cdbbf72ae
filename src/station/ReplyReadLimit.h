#pragma once

#include <QtGlobal>

class QNetworkReply;

// Bounds how much of an answer Qt's network thread reads ahead of the program: with no
// bound it reads as fast as the server sends, whatever the program does with the data.
// Set on the reply alone the bound is lost while the request waits to start (the network
// thread has not taken it yet), so it is given again when the request leaves.
void limitReplyReadBuffer(QNetworkReply* reply, qint64 bytes);
