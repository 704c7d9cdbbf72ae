#pragma once

#include "conclusion/StockPass.h"

#include <QStringList>
#include <vector>

class ConclusionStatements;
class FbConnection;

// Before the conclusion writes anything for a rescue, inside its transaction: the rescued
// document must still be in the back office with one of the kinds a rescue takes, and it is
// locked from then on, so the back office cannot invoice or change it, nor another station
// replace it, while this conclusion replaces it. It must also still hold what it held at the
// rescue (`rescuedState`, DocumentRescue::stateOf; empty: not compared): lines another
// station added to a rescued voucher, or a line the back office changed, would otherwise
// go with it. Throws DatabaseError with the message to show when it is gone or changed
// (documentGoneText) or held by another station.
void checkRescuedDocument(ConclusionStatements& statements, int rescuedNumber, const QString& rescuedState);
QString documentGoneText(int rescuedNumber);

// What the rescued document holds deducted from stock, by product: the quantities of its
// item lines whose complement says their stock was deducted (BaixarEstoque "B"), read in
// the conclusion's transaction after checkRescuedDocument has locked the document.
std::vector<HeldStock> rescuedDocumentStock(ConclusionStatements& statements, int rescuedNumber);

// Replacing a rescued order, voucher or invoice pre-sale: once the conclusion has written
// the new records, the rows of the rescued document go from the back-office sale tables.
//
// It runs on the conclusion's own transaction, which must be open: the deletes are kept
// or lost together with what the conclusion wrote, so a failure leaves the rescued
// document whole and the conclusion can simply be repeated.
//
// `saleNumberJustWritten` is the document the same conclusion wrote (0 when it wrote none,
// as for "CF"). When it is the rescued document itself (a voucher rescued and concluded as
// "VL" for the same client adds to that very voucher) the document stays: only its item
// rows (and voucher marks) that this transaction did not write go, that is the items the
// rescue copied out; each complement row kept takes the line number of its product's
// first line, and the total becomes the total of the items it still holds.
//
// Throws DatabaseError with the database's message; with the in-use message naming the
// document when another station holds or keeps changing one of its rows; and when no
// transaction is open on `connection`.
//
// `batched`: the deletes go to the server as one block (the same statements), else one by one.
void replaceRescuedDocument(
    FbConnection& connection, int rescuedNumber, int saleNumberJustWritten, bool batched = true);

// The sale tables a document's rows are deleted from, in the order they are deleted.
QStringList rescuedDocumentTables();
// Those of them that hold a document's item rows.
QStringList rescuedDocumentItemTables();
