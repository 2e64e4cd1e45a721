/*
 * Draws the cells of the instrument grid, filters the keys typed in its number columns and runs
 * its double-click aids. Row 0 holds the titles; below it each instrument takes two rows, the odd
 * one first. A double click either changes the session's table at once (active instrument, colour)
 * or fills the choice panel, whose value Button_validerClick then writes. The grid is only a copy
 * of that table, so both handlers end with RefreshGrid.
 */
#include "ui/instrument_grid.h"

#include "ui/main_windows.h"
#include "config/instrument_settings.h"
#include "ui/colour_dialog.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "util/numparse.h"
#include "util/textfields.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace quovalis {
namespace {

// Column positions in the table, shared by the painting and the double-click aids: a column moved
// in the table must be moved here too.
constexpr int kActif = 1, kComx = 3, kVitesse = 4, kIntervalle = 5, kCouleur = 10, kSeparateur = 13;

// The same five columns that stringgrid1DblClick acts on; an aid added there needs its column here
// for its title to stand out.
bool aidedTitle(int column) {
    return column == kActif || column == kComx || column == kVitesse || column == kCouleur || column == kSeparateur;
}

QColor q(Colour c) { return ui::ToQColor(c); }

// The list is split at commas, so no choice can contain one. The first entry is selected whatever
// the cell holds: confirming at once writes that entry.
void showChoices(MainWindows& windows, const QString& list) {
    TForm2& f2 = windows.Form2();
    f2.ComboBox1->clear();
    f2.ComboBox1->addItems(list.split(QLatin1Char(',')));
    f2.ComboBox1->setCurrentIndex(0);
    f2.Panel_choix->show();
    f2.Panel_choix->raise();
}

} // namespace

// Written as plain numbers: 4 and 5 are kVitesse and kIntervalle and must follow them if the
// columns move.
bool IsNumberColumn(int c) { return c == 4 || c == 5 || c == 7 || c == 8 || c == 9 || c == 11; }

// The first case that fits paints the cell and returns, so the order of the tests decides: title,
// colour, greyed setting, active row, then Qt's own drawing.
void InstrumentGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    const int column = index.column();
    const QString text = index.data().toString();
    const QRect r = option.rect;
    const auto textAt = [&](const QColor& colour, bool bold) {
        QFont f = option.font;
        f.setBold(bold);
        p->setFont(f);
        p->setPen(colour);
        p->drawText(r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    };
    if (row == 0) {
        if (!aidedTitle(column)) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        p->fillRect(r, QColor(233, 252, 252));
        textAt(Qt::blue, true);
        return;
    }
    // Tested before the active row, otherwise the aqua would hide the colour of an active
    // instrument. The numbers in the cell are not drawn, only the colour they give.
    if (column == kCouleur) {
        p->fillRect(r, q(ColourFromCell(text)));
        return;
    }
    // An instrument's second row has no use for columns 1 to 5: row 4, column 3 is a blank grey
    // cell, while row 3, column 3 goes on to the tests below.
    if (row % 2 == 0 && column >= kActif && column <= kIntervalle) {
        p->fillRect(r, QColor(192, 192, 192));
        return;
    }
    // The mark is read in the cell's own row, so on an even row it comes from a cell that is
    // itself painted grey without its text.
    const QString actif = index.model()->index(row, kActif).data().toString();
    if (actif == QStringLiteral("x") && column >= 1) {
        p->fillRect(r, QColor(0, 255, 255));
        textAt(Qt::blue, false);
        return;
    }
    QStyledItemDelegate::paint(p, option, index);
}

QWidget* InstrumentGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (IsNumberColumn(index.column())) {
        // The event filter receives the editor but not its cell: this property tells it that the
        // column takes numbers.
        editor->setProperty("numberColumn", true);
        // The cast is needed because createEditor is const, while an event filter must be a
        // non-const object.
        editor->installEventFilter(const_cast<InstrumentGridDelegate*>(this));
    }
    return editor;
}

bool InstrumentGridDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The view commits a cell on Enter only later (queued), while the grid applies the
        // table on this very key: the text typed must be in the table first.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) emit commitData(edit);
    }
    if (edit && event->type() == QEvent::KeyPress && edit->property("numberColumn").toBool()) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Control characters (Backspace is 8, Enter 13) and keys without text, such as the arrows,
        // go on to the base class. From 32 up the key ends here: what FilterNumberKey returns is
        // inserted, and a refused character is swallowed.
        if (!text.isEmpty() && text.front().unicode() >= 32) {
            const auto allowed = FilterNumberKey(text.front());
            if (allowed) edit->insert(QString(*allowed));
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

QString ColumnHelp(int column) {
    static const char* const texts[] = {
        " deux grandeurs pour chaque description de multimètre, en 1 => paramétrage communication 1 => repères dans les caractères reçus",
        "double clik pour activer un seul des multimètre sur les lignes 1",
        "nom du multimètre ou appareil",
        "double clik pour choisir parmi les COMx avec x<10 sinon changer ce n° voir dans l'aide",
        "double clik pour choisir parmi les vitesses possibles, celle réglée sur l'appareil",
        "Intervalle supposé en secondes d'envoi des données du multimètre ( valeur utilisée uniquement pour l'affichage )",
        "nom affiché de la grandeur ciblée 1 et 2 AVEC l'unité de base sans préfixe ex : Conductivité-{S/cm} ou température-{°F} (si inexistant alors S/cm ou °C)",
        "valeur maximum de l'axe des ordonnées ",
        "valeur minimum de l'axe des ordonnées ",
        "valeur de la graduation de l'axe des ordonnées",
        "double clik pour choisir la oouleur relative à la grandeur visualisée, le résultat correspond au codage RVB, rouge, vert bleu , 3 valeur entre 0 et 255",
        "épaisseur du trait et des points sur le graphique",
        "chaine pour repérer la ligne contenant la grandeur ciblée à l'exclusion de {...} , ex :  Cond-{pH/Cond}",
        "double clik pour choisir le caractère pour repérer les différents  paquets de données sur la ligne (lecture RS232 par chaîne de caractères et CSV)",
        "occurence pour repérer la grandeur ciblée séparée par caractères séparateurs (que pour : lecture RS232 par chaîne de caractères et CSV)",
        "caractère pour repérer la ligne contenant l'heure de la mesure du multimètre ( 2 sont recherchés [::] car 00:00:00 mais un seul est possible [:] 00:00)",
    };
    // Keeps the index within the sixteen texts; -1, the pointer outside every column, gets the
    // general sentence.
    if (column < 0 || column >= 16) return QStringLiteral("explications pour les colonnes");
    return QString::fromUtf8(texts[column]);
}

void stringgrid1DblClick(MainWindows& windows, int row, int column) {
    TForm2& f2 = windows.Form2();
    const Runtime& rt = windows.State();
    // The clamp keeps the index within titles 0 to 15, whatever column is passed.
    f2.Label_choix->setText(QStringLiteral("choix ") + InstrumentTable::Titles()[static_cast<std::size_t>(std::clamp(column, 0, 15))]);
    // Odd rows 1, 3, 5 are the first of each pair; the title row 0 is even and so is left out as
    // well.
    const bool firstRow = row % 2 == 1;
    if (column == kActif && firstRow) {
        // The row is chosen first, since the port configuration and the instrument's name are
        // taken from the choice.
        windows.Session().ChooseInstrumentRow(row);
        windows.BuildPortConfig();
        windows.Session().SetInstrumentName(rt.table.ActiveFieldText(row, QStringLiteral("multim\u00E8tre"), 1));
    } else if (column == kComx && firstRow) {
        showChoices(windows, QStringLiteral("COM1,COM2,COM3,COM4,COM5,COM6,COM7,COM8,COM9"));
        windows.BuildPortConfig();
    } else if (column == kVitesse && firstRow) {
        showChoices(windows, QStringLiteral("1200,2400,4800,9600,19200,38400,57600,115200"));
        windows.BuildPortConfig();
    } else if (column == kSeparateur && row >= 1) {
        showChoices(windows, QStringLiteral("espace,tabulation,#,|"));
        windows.BuildPortConfig();
    } else if (column == kCouleur && row >= 1) {
        const Colour start = ColourFromCell(rt.table.Cell(kCouleur, row));
        // When no colour comes back from the dialog, the starting one is written again in the form
        // "r,g,b", for example 255,0,0.
        const Colour chosen = ChooseColour(start).value_or(start);
        windows.Session().SetTableCell(
            kCouleur, row, QStringLiteral("%1,%2,%3").arg(RedOf(chosen)).arg(GreenOf(chosen)).arg(BlueOf(chosen)));
    }
    f2.RefreshGrid();
}

void Button_validerClick(MainWindows& windows) {
    TForm2& f2 = windows.Form2();
    const QString text = f2.ComboBox1->currentText();
    // The cell written is the grid's current one at the time of the click; the double click passes
    // no position on.
    const int row = f2.stringgrid1->currentRow();
    const int column = f2.stringgrid1->currentColumn();
    if (!text.isEmpty()) windows.Session().SetTableCell(column, row, text);
    // Comes after the write, so that the configuration is built with the new port or speed.
    if (column == kComx || column == kVitesse) windows.BuildPortConfig();
    f2.Panel_choix->hide();
    f2.RefreshGrid();
}

} // namespace quovalis
