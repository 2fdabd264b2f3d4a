#pragma once

#include <QDialog>

// Dialog 100 "バージョン情報": the program icon, its name and version, OK,
// and "ホームページ", which opens the maker's product page for this version.
class CAboutDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char* kVersion = "1.0.0.1";
    static constexpr int kVersionLabelId = 1216;
    static constexpr int kHomePageButtonId = 1066;

    explicit CAboutDialog(QWidget* parent = nullptr);

    // "プレクサ Version 1.0.0.1".
    static QString VersionText();
    // The product page with "?ver=1.0.0.1".
    static QString HomePageUrl();
};
