#pragma once

#include <QTranslator>

// The words of Qt's own dialogs that Qt's Japanese catalogue leaves in
// English (the file dialog's type column, the print dialog's tabs). It
// answers only those source texts, in any context, and is installed before
// Qt's catalogue so that the catalogue, asked first, keeps every word it has.
class CQtGapTranslator : public QTranslator
{
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
