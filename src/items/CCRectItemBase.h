#pragma once

#include "items/CCClosedShapeProperty.h"
#include "items/CCItem.h"

// Base of the items drawn inside a (possibly rotated) frame: the frame record
// and everything that only needs the frame. The outline and fill come from the
// embedded CCClosedShapeProperty.
class CCRectItemBase : public CCItem, public CCClosedShapeProperty
{
public:
    // Frame of the unrotated item; rotation turns it about its centre.
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f;          // [-18000, 18000]
    float defaultWidth = 128.0f;    // size of an item placed by a click
    float defaultHeight = 128.0f;

    QRectF GetFrame() const { return QRectF(x, y, width, height); }
    void SetFrame(const QRectF& frame);

    bool IsKindOf(int typeId) const override;
    bool HasProperty(QStringView className) const override;
    CCItemProperty* GetProperty() override;

    // Closed-shape record, frame record (tag 0x88), then SerializeOwn.
    void Serialize(CArchive& ar) override;
    std::shared_ptr<CCItem> FinishPlacement(const std::shared_ptr<CCItem>& self) override;
    bool IsInvisible() const override;

    QRectF GetRedrawRect(const CCHandleContext& view,
                         const std::shared_ptr<CHitTestResultItem>& hot) const override;
    QRectF GetBounds() const override;

    void MoveBy(double dx, double dy) override;
    QPointF GetPosition() const override;
    void SetPosition(const QPointF& p) override;
    QPointF GetCenter() const override;
    bool GetRotation(float& out) const override;
    void RotateAbout(const QPointF& pivot, float angle) override;
    void ScaleAbout(const QPointF& pivot, double factor) override;

    std::shared_ptr<CUpdatePropertyResult> ApplyPropertyUpdate(const CIPUP& update) override;
    std::shared_ptr<CCmdMsgResultItem> OnCommand(int command) override;
    void ExecuteCommand(int command) override;
    bool UpdateCommandUI(int command, CCmdUI& ui) const override;
    int GetContextMenu() const override;
    void DescribeInfo(QJsonObject& out) const override;

    // Height/width ratio of the undistorted shape.
    virtual double GetNaturalAspect() const;
    // Style flag passed to the writer's line-style emitter.
    virtual int EmitHtmlStyleFlag() const;
    // Writes "x.beginPath();", the outline and "x.closePath();".
    virtual void EmitHtmlPath(CHtmlGenContext& writer) const;

protected:
    CCRectItemBase();
    // The subclass's own records after the frame record.
    virtual void SerializeOwn(CArchive& ar);
    // The frame a pending handle drag in `hot` proposes, or the current one.
    virtual QRectF PendingFrame(const std::shared_ptr<CHitTestResultItem>& hot) const;
    // True when the aspect command would change the frame.
    bool AspectDiffers() const;
};
