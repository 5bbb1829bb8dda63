#include "llib/qt/LResourceIcons.h"

#include "llib/graphics/LGuiImage.h"

#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr int kTool = 32;  // tool bar buttons
constexpr int kSmall = 16; // image buttons, menu items, the status bar
constexpr int kBlock = 64; // the workflow diagram's blocks
constexpr int kTopic = 22; // the explorer bar's topics
constexpr const char* kDrawn = nullptr;

} // namespace

const LResourceIconRow kLResourceIcons[] = {
    {50, "financial-list", 96, nullptr, 70},     // the workflow diagram's watermark
    {300, kDrawn, 64},                           // the program: progress windows, the about box
    {301, "configure", kTool},                   // settings
    {302, "help-contents", kTool},               // help
    {303, "document-save", kTool},               // save as PDF or EDI
    {305, "im-facebook", kSmall},                // the maker on Facebook
    {306, "im-twitter", kSmall},                 // the maker on Twitter
    {316, "document-print", kTool},              // preview: print
    {317, "go-previous", kTool},                 // preview: previous page
    {318, "go-next", kTool},                     // preview: next page
    {319, "window-close", kTool},                // preview: close
    {320, "im-facebook", kSmall},                // share on Facebook
    {321, "im-facebook", kSmall},                // like on Facebook
    {322, "im-twitter", kSmall},                 // share on Twitter
    {323, "document-share", kSmall},             // share on LinkedIn
    {324, "document-share", kTool},              // share
    {338, kDrawn, 32},                           // the wait cursor
    {339, "arrow-down", kSmall},                 // the status bar's business drop-down
    {343, "mail-send", kTool},                   // e-mail
    {344, "document-print", kTool},              // print
    {345, "document-print-preview", kTool},      // print preview
    {346, "document-send", kTool},               // fax
    {347, "view-calendar", kTool},               // recurring schedule
    {348, "internet-services", kTool},           // web access
    {349, "dialog-information", kSmall},         // information
    {350, "edit-undo", kTool},                   // take a credit note back
    {351, "view-pim-tasks", kTool},              // order
    {352, "document-edit-sign", kTool},          // quote from a customer
    {354, "view-pim-journal", kTool},            // statement
    {355, "document-edit-sign", kTool},          // new quote
    {357, "document-new", kTool},                // new invoice
    {358, "view-financial-account-cash", kTool}, // payment
    {359, "office-report", kTool},               // reports
    {360, "view-list-details", kTool},           // lists
    {364, "view-pim-contacts", kSmall},          // customer list
    {366, "document-open", kSmall},              // open a document to start from
    {367, "document-edit", kSmall},              // edit the record
    {368, "system-users", kSmall},               // customer groups
    {369, "dialog-ok-apply", kTool},             // choose
    {370, "document-new", kTool},                // new record
    {372, "edit-delete", kTool},                 // delete
    {373, "document-edit", kTool},               // edit
    {374, "media-playback-start", kTool},        // run recurring documents now
    {376, "edit-copy", kTool},                   // copy
    {377, "view-list-details", kSmall},          // item list
    {381, "view-financial-transfer-reconciled", kTool}, // apply a credit note
    {382, "package", kTool},                            // packing slip
    {384, "format-justify-left", kSmall},               // text attributes: align left
    {385, "format-justify-center", kSmall},             // text attributes: centre
    {386, "format-justify-right", kSmall},              // text attributes: align right
    {387, "insert-image", kTool},                       // preview: company logo
    {388, "view-financial-account-cash", kTool},        // preview: payment
    {389, "window-close", kTool},                       // preview: close
    {390, "document-properties", kTool},                // preview: layout
    {391, "document-save", kTool},                      // preview: save as PDF
    {392, "appointment-recurring", kTool},              // preview: make recurring
    // The workflow diagram's blocks: documents, lists and people composed from the theme.
    {410, "x-office-address-book", kBlock},                     // customer list
    {411, "x-office-document", kBlock, "list-add"},             // new quote
    {412, "x-office-spreadsheet", kBlock, "list-add"},          // new invoice
    {413, "financial-account", kBlock},                         // payments
    {414, "financial-report", kBlock},                          // unpaid invoices report
    {415, "x-office-document", kBlock, "view-list-details"},    // quote list
    {416, "x-office-spreadsheet", kBlock, "view-list-details"}, // invoice list
    {417, "financial-report", kBlock, "system-users"},          // sales by customer
    {418, "accessories-calculator", kBlock},                    // quick entry
    {419, "x-office-spreadsheet", kBlock, "edit-undo"},         // refunds and returns
    {420, "text-x-generic", kBlock, "list-add"},                // new credit note
    {421, "text-x-generic", kBlock, "view-list-details"},       // credit-note list
    {422, "x-office-address-book", kBlock, "view-pim-journal"}, // customer statements
    // The explorer bar's topics.
    {430, "view-task", kTopic},                   // to do
    {431, "view-financial-list", kTopic},         // invoices
    {432, "document-edit-sign", kTopic},          // quotes and orders
    {433, "view-financial-account-cash", kTopic}, // payments
    {434, "view-pim-contacts", kTopic},           // customers
    {435, "package", kTopic},                     // items
    {436, "office-report", kTopic},               // reports
};
const size_t kLResourceIconCount = std::size(kLResourceIcons);

const LResourceIconRow* LResourceIconFind(int resource) {
    const LResourceIconRow* end = kLResourceIcons + kLResourceIconCount;
    const LResourceIconRow* row =
        std::lower_bound(kLResourceIcons, end, resource,
                         [](const LResourceIconRow& r, int value) { return r.resource < value; });
    return row != end && row->resource == resource ? row : nullptr;
}

namespace {

// The icon drawn at size, with its emblem over the lower right quarter.
QImage ComposedImage(const LResourceIconRow& row, const QIcon& icon, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(row.alpha / 255.0);
    icon.paint(&painter, 0, 0, size, size);
    if (row.emblemName) {
        painter.setOpacity(1.0);
        const QIcon emblem = QIcon::fromTheme(QString::fromUtf8(row.emblemName));
        const int side = size / 2;
        // A pale disc keeps a dark emblem readable on any document.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawEllipse(size - side, size - side, side, side);
        const int inset = side / 6;
        emblem.paint(&painter, size - side + inset, size - side + inset, side - 2 * inset,
                     side - 2 * inset);
    }
    return image;
}

QIcon ComposedIcon(const LResourceIconRow& row, const QIcon& icon) {
    QIcon composed;
    for (int size : {16, 22, 32, 48, 64, 96, 128})
        composed.addPixmap(QPixmap::fromImage(ComposedImage(row, icon, size)));
    return composed;
}

// The resource image source: the theme's picture at the row's size as a cairo image.
cairo_surface_t* ThemeImage(const char* name) {
    char* end = nullptr;
    const long resource = strtol(name, &end, 10);
    if (!*name || *end)
        return nullptr;
    const LResourceIconRow* row = LResourceIconFind(int(resource));
    if (!row || !row->themeName)
        return nullptr;
    const QIcon icon = QIcon::fromTheme(QString::fromUtf8(row->themeName));
    if (icon.isNull())
        return nullptr;
    const QImage image = ComposedImage(*row, icon, row->pixels);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    // Both are premultiplied 32-bit pixels in native byte order.
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height(); ++y)
        memcpy(pixels + size_t(y) * stride, image.constScanLine(y), size_t(image.width()) * 4);
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

QIcon LResourceThemeIcon(int resource) {
    const LResourceIconRow* row = LResourceIconFind(resource);
    if (!row || !row->themeName)
        return QIcon();
    const QIcon icon = QIcon::fromTheme(QString::fromUtf8(row->themeName));
    if (icon.isNull() || (!row->emblemName && row->alpha == 255))
        return icon;
    return ComposedIcon(*row, icon);
}

void LQtInstallResourceIcons() {
    // Platforms without a desktop theme (offscreen, a bare X server) search Qt's resources
    // only: the themes installed in the data folders come first.
    QStringList paths;
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        paths << folder + QStringLiteral("/icons");
    for (const QString& path : QIcon::themeSearchPaths())
        if (!paths.contains(path))
            paths << path;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QString::fromUtf8(kLResourceIconTheme));
    LGuiSetResourceImageSource(ThemeImage);
}
