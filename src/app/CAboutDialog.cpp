/*
 * Builds the About dialog: a top row with the application's window icon at 48 by 48 pixels beside
 * the version text, and below it a button box with a default OK button that accepts and a
 * home-page button that opens HomePageUrl() in the desktop browser. VersionText and HomePageUrl
 * are static, so the text and the address can be had without building the dialog.
 */
#include "CAboutDialog.h"

#include "app/CFramePlacement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The maker's product page. The address is under the reserved .example
// domain until the maker publishes one.
constexpr const char* kProductPage = "https://www.vantoro.example/plexa/";
}

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("バージョン情報"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    row->addWidget(icon);
    auto* version = new QLabel(VersionText(), this);
    // Object names are "idc" followed by the numeric id, for example "idc1216" for this label, so
    // a widget can be found by name under its dialog id.
    version->setObjectName(QStringLiteral("idc%1").arg(kVersionLabelId));
    // Stretch factor 1 lets the label take the row's spare width, so the icon keeps its size.
    row->addWidget(version, 1);
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // An ActionRole button emits neither accepted nor rejected, so clicking it opens the page and
    // leaves the dialog open.
    QPushButton* home = buttons->addButton(QStringLiteral("ホームページ"), QDialogButtonBox::ActionRole);
    home->setObjectName(QStringLiteral("idc%1").arg(kHomePageButtonId));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(home, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(HomePageUrl())); });
    layout->addWidget(buttons);
}

QString CAboutDialog::VersionText()
{
    return CFrameCaption::kApplicationName + QStringLiteral(" Version ") + QLatin1String(kVersion);
}

QString CAboutDialog::HomePageUrl()
{
    // The version goes after the page address as a query parameter, for example "?ver=" followed
    // by kVersion.
    return QLatin1String(kProductPage) + QStringLiteral("?ver=") + QLatin1String(kVersion);
}
