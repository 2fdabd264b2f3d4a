// Typing latency: one character typed into a text item of 1,000 characters
// that lies on top of 10,000 shapes, in a 1600 x 1000 canvas window at zoom
// 100. Each iteration sends the key event to the canvas window and returns
// when the window has repainted (the view repaints at once, the items below
// the text come from the cache). The goal is a median under 5 ms. The same
// for a label of 1,000 characters wrapped inside a rectangle on top.
#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "items/CCRectItemBase.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"
#include "platform/CProfile.h"
#include "text/CCLabelText.h"
#include "text/CCTextItem.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kShapes = 10000;
constexpr int kCanvas = 3000;
constexpr int kTextLength = 1000;

void PopulateShapes(CCData& d)
{
    static const int types[] = {CCTypeId::RectItem, CCTypeId::EllipseItem, CCTypeId::StarShapeItem};
    std::mt19937 rng(20260214);
    std::uniform_real_distribution<double> pos(0.0, kCanvas - 120.0);
    std::uniform_real_distribution<double> size(10.0, 110.0);
    d.width = kCanvas;
    d.height = kCanvas;
    for (int i = 0; i < kShapes; ++i) {
        auto item = std::dynamic_pointer_cast<CCRectItemBase>(CCItemFactory::CreateItemForLoad(types[i % 3]));
        item->SetFrame(QRectF(pos(rng), pos(rng), size(rng), size(rng)));
        item->fillOn = true;
        item->fill = CCColorSpec::SolidColor(0xC0000000u | (rng() & 0xFFFFFFu));
        d.items.push_back(item);
    }
}

QString SampleText()
{
    QString body;
    for (int i = 0; i < kTextLength; ++i)
        body += QChar(u"あいうえおabcd "[i % 10]);
    return body;
}

void Populate(CCData& d)
{
    PopulateShapes(d);
    // Ten lines of a hundred characters, edited, caret at the end.
    auto text = std::make_shared<CCTextItem>();
    text->InitForTool(0, CProfile());
    QString body;
    for (int i = 0; i < kTextLength; ++i)
        body += (i % 100 == 99) ? QChar(u'\n') : QChar(u"あいうえおabcde"[i % 10]);
    text->InsertText(body, false);
    text->anchor = {200.0f, 200.0f};
    text->editing = true;
    d.items.push_back(text);
    d.selection = {kShapes};
    d.SetFlagsFromSelection();
}

void SendKey(CPlexaCtrl& canvas, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&canvas, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&canvas, &release);
}

// The drawing in a canvas window whose client area is 1600 x 1000, focused.
struct CTypingWindow
{
    explicit CTypingWindow(CPlexaDoc& doc) : view(doc, std::make_shared<CCheckerBackground>(), 100.0)
    {
        view.resize(1600, 1000);
        view.show();
        QApplication::processEvents();
        view.resize(view.size() + (QSize(1600, 1000) - view.Canvas().viewport()->size()));
        QApplication::processEvents();
        doc.UpdateAllViews(CPlexaDoc::HintReplaced);
        view.Canvas().setFocus();
        QApplication::processEvents();
    }

    CPlexaView view;
};

// Types one "a" per iteration. The text stays at about its length: the
// typed run is taken back now and then, outside the measurement.
void TypeLetters(benchmark::State& state, CPlexaCtrl& canvas)
{
    int typed = 0;
    for (auto _ : state) {
        SendKey(canvas, Qt::Key_A, QStringLiteral("a"));
        QApplication::processEvents();
        if (++typed == 100) {
            state.PauseTiming();
            for (; typed > 0; --typed)
                SendKey(canvas, Qt::Key_Backspace, QString(QChar(0x08)));
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
}

void BM_TypeOneCharacter(benchmark::State& state)
{
    CPlexaDoc doc;
    Populate(*doc.GetData());
    CTypingWindow window(doc);
    CPlexaCtrl& canvas = window.view.Canvas();
    const auto text = std::dynamic_pointer_cast<CCTextItem>(doc.GetData()->items.back());
    if (!text || !canvas.IsCaretShown()) {
        state.SkipWithError("the text item is not being edited");
        return;
    }
    TypeLetters(state, canvas);
    // The text the typing went into: a length below 1,000 means the keys
    // were lost.
    const auto typedInto = std::dynamic_pointer_cast<CCTextItem>(doc.GetData()->items.back());
    state.counters["text_length"] = typedInto ? double(typedInto->GetText().size()) : 0.0;
    if (!typedInto || typedInto->GetText().size() < kTextLength)
        state.SkipWithError("the typed characters did not reach the text");
}
// One paragraph of 1,000 characters wrapped in a 400 x 300 rectangle, its
// caret at the end.
void PopulateWithLabel(CCData& d)
{
    PopulateShapes(d);
    auto box = std::dynamic_pointer_cast<CCRectItemBase>(CCItemFactory::CreateItemForLoad(CCTypeId::RectItem));
    box->SetFrame(QRectF(200, 200, 400, 300));
    auto label = CCLabelText::CreateForEditing(CProfile());
    label->TextBody()->InsertText(SampleText(), false);
    box->SetLabel(label);
    d.items.push_back(box);
    d.selection = {kShapes};
    d.SetFlagsFromSelection();
}

void BM_TypeOneCharacterIntoALabel(benchmark::State& state)
{
    CPlexaDoc doc;
    PopulateWithLabel(*doc.GetData());
    CTypingWindow window(doc);
    CPlexaCtrl& canvas = window.view.Canvas();
    if (!canvas.IsCaretShown()) {
        state.SkipWithError("the label is not being edited");
        return;
    }
    TypeLetters(state, canvas);
    const auto& label = doc.GetData()->items.back()->Label();
    state.counters["text_length"] = label ? double(label->GetText().size()) : 0.0;
    if (!label || label->GetText().size() < kTextLength)
        state.SkipWithError("the typed characters did not reach the label");
}
BENCHMARK(BM_TypeOneCharacterIntoALabel)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
