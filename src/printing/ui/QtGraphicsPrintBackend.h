#pragma once

#include "printing/GraphicsPrintBackend.h"

// Graphics jobs through Qt's printer on the named CUPS queue.
class QtGraphicsPrintBackend : public GraphicsPrintBackend {
public:
    void printTextPage(const QString& printer, const TextPage& page) override;
    void printPicture(
        const QString& printer, const QString& imageFile, int left, int top, int right, int bottom) override;
};
