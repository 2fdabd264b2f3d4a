#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>
#include <functional>

// One background preset of the canvas window: a checkerboard of two colours.
struct CCheckerPreset
{
    QString name;
    QColor first;
    QColor second;
};

// The background presets, the chosen one, and how a choice is kept. The
// application fills it from its settings; every canvas window and the view
// bar read the same record.
class CCheckerBackground
{
public:
    QVector<CCheckerPreset> presets{{QStringLiteral("中"), QColor(0xCC, 0xCC, 0xCC), QColor(0xFF, 0xFF, 0xFF)}};
    int chosen = 0;
    // Stores a new choice (the "CheckerPattern" setting).
    std::function<void(int)> store;

    // The chosen preset; the first when the choice is outside the list.
    CCheckerPreset Current() const;
    void Choose(int index);
    // A tile of 2 × 2 cells of cell × cell pixels: the first colour (made
    // opaque) with the second in the top-right and bottom-left cells.
    static QImage MakeTile(const CCheckerPreset& preset, int cell);
};
