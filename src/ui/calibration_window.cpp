#include "ui/calibration_window.h"

#include "config/salt_settings_file.h"
#include "session/run_session.h"
#include "ui/controls.h"
#include "util/dialogs.h"
#include "util/errors.h"
#include "util/numparse.h"

#include <QHeaderView>
#include <QTableWidget>

using namespace quovalis::ui;

namespace quovalis {
namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

enum Column { Volume = 0, Conductivity = 1, Concentration = 2 };

QString number(double v, int decimals) {
    return QString::number(v, 'f', decimals).replace(QLatin1Char('.'), PcDecimalSign());
}

} // namespace

CalibrationWindow::CalibrationWindow(RunSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("CalibrationWindow"));
    setWindowTitle(u("étalonnage de CF"));
    resize(560, 556);
    MakeLabel(this, "Label_seau", {10, 14, 0, 0}, u("seau d'eau du cours d'eau (L)"));
    Edit_seau = MakeEdit(this, "Edit_seau", {250, 10, 100, 26}, QString());
    MakeLabel(this, "Label_solution", {10, 46, 0, 0}, u("solution de sel (g/L)"));
    Edit_solution = MakeEdit(this, "Edit_solution", {250, 42, 100, 26}, QString());
    Table_etapes = new QTableWidget(1, 3, this);
    Table_etapes->setObjectName(QStringLiteral("Table_etapes"));
    Table_etapes->setGeometry(10, 78, 540, 230);
    Table_etapes->setHorizontalHeaderLabels(
        {u("ajout cumulé (mL)"), u("conductivité (µS/cm)"), u("ajouté (mg/L)")});
    Table_etapes->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Table_etapes->setItem(0, Volume, new QTableWidgetItem(QStringLiteral("0")));
    Button_ajouter = MakeButton(this, "Button_ajouter", {10, 316, 130, 28}, u("ajouter un ajout"));
    Button_mesure = MakeButton(this, "Button_mesure", {148, 316, 150, 28}, u("prendre la mesure"),
                               u("moyenne des dernières mesures du conductimètre, une fois "
                                 "stables, dans la ligne choisie"));
    Button_retirer = MakeButton(this, "Button_retirer", {306, 316, 130, 28}, u("retirer la ligne"),
                                u("la ligne choisie hors de la série"));
    Label_mesure = MakeNote(this, "Label_mesure", {10, 350, 540, 40}, QString());
    Label_resultat = MakeNote(this, "Label_resultat", {10, 394, 540, 40}, QString());
    Label_hors = MakeNote(this, "Label_hors", {10, 436, 540, 76}, QString());
    SetFontColour(Label_hors, Rgb(190, 0, 0));
    Button_appliquer = MakeButton(this, "Button_appliquer", {310, 520, 120, 28}, u("Appliquer"),
                                  u("CF et son incertitude dans le jaugeage au sel ; la série "
                                    "écrite dans le répertoire de travail"));
    Button_fermer = MakeButton(this, "Button_fermer", {436, 520, 114, 28}, u("Fermer"));
    ComboBox_sonde = new QComboBox(this);
    ComboBox_sonde->setObjectName(QStringLiteral("ComboBox_sonde"));
    ComboBox_sonde->setGeometry(10, 520, 200, 28);
    ComboBox_sonde->addItems({u("pour la sonde 1"), u("pour la sonde 2")});
    ComboBox_sonde->setToolTip(u("la grandeur 2 est une seconde sonde : chacune son CF"));
    ComboBox_sonde->setVisible(session_.HasSecondProbe());
    connect(ComboBox_sonde, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { showMeter(); });

    connect(Edit_seau, &QLineEdit::textChanged, this, [this] { refit(); });
    connect(Edit_solution, &QLineEdit::textChanged, this, [this] { refit(); });
    connect(Table_etapes, &QTableWidget::itemChanged, this, [this] {
        if (!refreshing_) refit();
    });
    connect(Button_ajouter, &QPushButton::clicked, this, [this] {
        Table_etapes->insertRow(Table_etapes->rowCount());
        Table_etapes->setCurrentCell(Table_etapes->rowCount() - 1, Volume);
        // The volume is typed next: the cursor goes there, not back to the button.
        Table_etapes->setFocus();
        nameRows();
    });
    connect(Button_retirer, &QPushButton::clicked, this, [this] {
        const int row = Table_etapes->currentRow();
        if (row < 0 || Table_etapes->rowCount() <= 1) return;
        Table_etapes->removeRow(row);
        refit();
    });
    connect(Button_mesure, &QPushButton::clicked, this,
            [this] { Guarded([this] { TakeMeasurement(); }); });
    connect(Button_appliquer, &QPushButton::clicked, this,
            [this] { Guarded([this] { Apply(); }); });
    connect(Button_fermer, &QPushButton::clicked, this, &QDialog::close);
    // The meter's level follows each reading, so the operator sees when it has settled.
    connect(&session_, &RunSession::readingStored, this, [this] {
        if (isVisible()) showMeter();
    });
    connect(&session_, &RunSession::runStatusChanged, this, [this] {
        if (isVisible()) showMeter();
    });
    showMeter();
    refit();
}

CalibrationSeries CalibrationWindow::Series(QString& error) const {
    CalibrationSeries s;
    const auto value = [&](const QString& text, const QString& what) -> double {
        const auto v = ParseSaltNumber(text.trimmed());
        if (!v && error.isEmpty())
            error = text.trimmed().isEmpty()
                        ? what + u(" : à saisir")
                        : what + u(" « ") + text.trimmed() + u(" » n'est pas un nombre");
        return v.value_or(0);
    };
    s.bucketLitres = value(Edit_seau->text(), u("seau (L)"));
    s.solutionGramsPerLitre = value(Edit_solution->text(), u("solution (g/L)"));
    for (int row = 0; row < Table_etapes->rowCount(); ++row) {
        const auto cell = [&](int column) {
            const QTableWidgetItem* item = Table_etapes->item(row, column);
            return item ? item->text() : QString();
        };
        if (blankRow(row)) continue;
        const QString where = rowName(row) + u(" : ");
        s.steps.push_back({value(cell(Volume), where + u("ajout")),
                           value(cell(Conductivity), where + u("conductivité"))});
    }
    return s;
}

bool CalibrationWindow::blankRow(int row) const {
    for (int column : {Volume, Conductivity})
        if (const QTableWidgetItem* item = Table_etapes->item(row, column))
            if (!item->text().trimmed().isEmpty()) return false;
    return true;
}

QString CalibrationWindow::rowName(int row) const {
    if (blankRow(row)) return QString();
    int filled = 0;
    for (int r = 0; r < row; ++r)
        if (!blankRow(r)) ++filled;
    return filled == 0 ? u("seau") : u("ajout %1").arg(filled);
}

void CalibrationWindow::nameRows() {
    QStringList names;
    for (int row = 0; row < Table_etapes->rowCount(); ++row)
        names << rowName(row);
    Table_etapes->setVerticalHeaderLabels(names);
}

std::optional<double> CalibrationWindow::previousConductivity(int row) const {
    for (int r = row - 1; r >= 0; --r)
        if (const QTableWidgetItem* item = Table_etapes->item(r, Conductivity))
            if (const auto v = ParseSaltNumber(item->text().trimmed())) return v;
    return std::nullopt;
}

int CalibrationWindow::probe() const {
    return session_.HasSecondProbe() && ComboBox_sonde->currentIndex() == 1 ? 2 : 1;
}

void CalibrationWindow::showMeter() {
    ComboBox_sonde->setVisible(session_.HasSecondProbe());
    const RunSession::Conductivities recent =
        session_.RecentConductivities(SteadyReadings, probe());
    if (!recent.problem.isEmpty()) {
        Label_mesure->setText(recent.problem);
        return;
    }
    if (static_cast<int>(recent.values.size()) < SteadyReadings) {
        Label_mesure->setText(
            u("conductimètre : %1 mesure(s) sur les %2 qu'il faut pour juger de la stabilité")
                .arg(recent.values.size())
                .arg(SteadyReadings));
        return;
    }
    const int row = std::max(0, Table_etapes->currentRow());
    const SteadyLevel level = SteadyMean(recent.values, previousConductivity(row));
    double mean = 0;
    for (double v : recent.values)
        mean += v;
    mean /= static_cast<double>(recent.values.size());
    Label_mesure->setText(
        u("conductimètre : %1 µS/cm%2 ; écart des %3 dernières mesures %4 (admis %5) : %6")
            .arg(number(mean, 2), recent.referred ? u(" (ramenée à 25 °C)") : QString())
            .arg(SteadyReadings)
            .arg(number(level.spread, 2), number(level.allowed, 2),
                 level.mean ? u("stable") : u("pas encore stable")));
}

void CalibrationWindow::TakeMeasurement() {
    showMeter();
    const RunSession::Conductivities recent =
        session_.RecentConductivities(SteadyReadings, probe());
    if (!recent.problem.isEmpty()) return;
    const int row = std::max(0, Table_etapes->currentRow());
    const SteadyLevel level = SteadyMean(recent.values, previousConductivity(row));
    if (!level.mean) return;
    Table_etapes->setItem(row, Conductivity, new QTableWidgetItem(number(*level.mean, 2)));
}

void CalibrationWindow::refit() {
    QString error;
    const CalibrationSeries s = Series(error);
    fit_ = error.isEmpty() ? FitCalibration(s) : CalibrationFit{};
    if (fit_.error.isEmpty() && !error.isEmpty()) fit_.error = error;
    refreshing_ = true;
    for (int row = 0, step = 0; row < Table_etapes->rowCount(); ++row) {
        const QTableWidgetItem* v = Table_etapes->item(row, Volume);
        const auto ml = v ? ParseSaltNumber(v->text().trimmed()) : std::nullopt;
        auto* item = new QTableWidgetItem(
            ml && s.bucketLitres > 0 ? number(AddedConcentration(s, *ml), 3) : QString());
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        const bool off = fit_.error.isEmpty() && ml &&
                         step < static_cast<int>(fit_.points.size()) &&
                         fit_.points[static_cast<std::size_t>(step)].offLine;
        if (off) item->setForeground(QColor(190, 0, 0));
        Table_etapes->setItem(row, Concentration, item);
        if (ml) ++step;
    }
    nameRows();
    refreshing_ = false;
    Button_appliquer->setEnabled(fit_.error.isEmpty());
    if (!fit_.error.isEmpty()) {
        Label_resultat->setText(fit_.error);
        Label_hors->clear();
        return;
    }
    Label_resultat->setText(
        u("CF = %1 mg/L par µS/cm ± %2 %   (r² %3, %4 ajouts)")
            .arg(number(fit_.cf, 4), number(fit_.cfUncertaintyPercent, 2), number(fit_.r2, 4))
            .arg(fit_.points.size() - 1));
    QStringList off;
    for (std::size_t i = 0; i < fit_.points.size(); ++i)
        if (fit_.points[i].offLine) off << (i == 0 ? u("l'eau du seau") : u("l'ajout %1").arg(i));
    QStringList warnings;
    if (!off.isEmpty())
        warnings << u("hors de la droite : ") + off.join(u(", ")) + u(" (à refaire ou à retirer)");
    if (UnusualCf(fit_))
        warnings << u("CF inhabituel : d'ordinaire %1 à %2 mg/L par µS/cm pour le sel de cuisine ; "
                      "vérifier le seau, la solution et la conductivité ramenée à 25 °C")
                        .arg(number(UsualCfLow, 2), number(UsualCfHigh, 2));
    Label_hors->setText(warnings.join(QLatin1Char('\n')));
}

void CalibrationWindow::Apply() {
    // Probe 1's named as it always was; probe 2's said.
    const auto cfName = [this] { return probe() == 2 ? u("CF de la sonde 2") : u("CF"); };
    refit();
    if (!fit_.error.isEmpty()) return;
    QString error;
    const CalibrationSeries s = Series(error);
    try {
        const QString file = session_.ApplyCalibration(s, fit_, probe());
        ShowMessage(cfName() + u(" = %1 appliqué ; série écrite dans <").arg(number(fit_.cf, 4)) +
                    file + QLatin1Char('>'));
    } catch (const FileError& e) {
        ShowMessage(e.message() + QLatin1Char('\n') + cfName() +
                    u(" = %1 est appliqué quand même").arg(number(fit_.cf, 4)));
    }
}

} // namespace quovalis
