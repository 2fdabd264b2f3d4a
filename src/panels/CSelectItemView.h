#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CPlexaDoc;
class QLabel;
class QSvgRenderer;
struct CFileDialogDFRequest;

// One palette button: its picture on white, a thick frame while its tool is
// the chosen one and a thin frame while the pointer is over it.
class CItemSelectButton : public QAbstractButton
{
    Q_OBJECT

public:
    // `picture` may be null (no artwork): the button is drawn without it.
    CItemSelectButton(int buttonId, int row, int column, QSvgRenderer* picture, QWidget* parent = nullptr);

    int ButtonId() const { return m_buttonId; }
    void SetHighlighted(bool on);
    bool IsHighlighted() const { return m_highlighted; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_buttonId;
    int m_row;
    int m_column;
    QSvgRenderer* m_picture;
    bool m_highlighted = false;
    bool m_hover = false;
};

// The item palette beside the canvas: picking an entry chooses the
// document's tool and builds the item the next placement will add (with the
// user's stored default styles), so the property view shows and edits it
// before it is placed. The highlight follows the document's tool, which
// returns to plain selection after a placement or Escape.
class CSelectItemView : public QScrollArea
{
    Q_OBJECT

public:
    // Asks for a file; the chosen path, or empty when cancelled.
    using FileDialog = std::function<QString(const CFileDialogDFRequest&)>;
    // Asks for the column and row counts of a grid; empty when cancelled.
    using GridDialog = std::function<std::optional<std::pair<int, int>>()>;

    explicit CSelectItemView(CPlexaDoc& doc, QWidget* parent = nullptr);
    ~CSelectItemView() override;

    // The open dialog of the picture tools (35, 36). Without one those tools
    // are disabled.
    void SetFileDialog(FileDialog dialog);
    // The grid dialog of tool 29. With one, choosing the grid asks for the
    // counts first (Cancel leaves plain selection); without one the grid
    // comes with the factory's 2 × 2.
    void SetGridDialog(GridDialog dialog) { m_gridDialog = std::move(dialog); }
    // The canvas window, which gets the keyboard after a choice.
    void SetCanvasWindow(QWidget* canvas) { m_canvas = canvas; }

    // What a click on a palette button does.
    void ChooseButton(int buttonId);
    // Sets the document's tool (and prototype) for a tool index; false when
    // the tool could not be armed (the tool is then plain selection).
    bool ArmTool(int toolIndex);

    CItemSelectButton* Button(int buttonId) const;
    int HighlightedButton() const { return m_highlighted; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout();
    void Highlight(int buttonId);
    void OnDocumentUpdate(int hint);

    CPlexaDoc& m_doc;
    std::unique_ptr<QSvgRenderer> m_picture;
    QWidget* m_form = nullptr;
    std::vector<QLabel*> m_captions;
    std::map<int, CItemSelectButton*> m_buttons;
    int m_highlighted = -1;
    FileDialog m_fileDialog;
    GridDialog m_gridDialog;
    QPointer<QWidget> m_canvas;
};
