#pragma once

#include <QDialog>

class CProfile;
class QLineEdit;

// "フォントの対応": the CSS font-family the HTML export writes for one editing
// font face. Shows the face, the automatic family and the user's own text
// from the "FontMapping" settings; OK stores the typed text (an empty one
// goes back to the automatic family), "キャンセル" changes nothing.
class CCFontMapperDialog : public QDialog
{
    Q_OBJECT

public:
    CCFontMapperDialog(const QString& face, CProfile& profile, QWidget* parent = nullptr);

    QLineEdit* FaceEdit() const { return m_face; }          // 1065, read only
    QLineEdit* AutomaticEdit() const { return m_automatic; } // 1064, read only
    QLineEdit* UserEdit() const { return m_user; }           // 1001

    void accept() override;

private:
    QString m_faceName;
    CProfile& m_profile;
    QLineEdit* m_face = nullptr;
    QLineEdit* m_automatic = nullptr;
    QLineEdit* m_user = nullptr;
};
