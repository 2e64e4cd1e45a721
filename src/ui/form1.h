#pragma once

#include "config/instrument_settings.h"
#include "processing/axis_autorange.h"
#include "ui/controls.h"
#include "ui/line_models.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace quovalis {

class MainWindows;

// The main window: commands, live values, axis settings, the log and the graph.
class TForm1 : public QWidget, public InstrumentView, public AxisDisplay {
    Q_OBJECT
  public:
    static constexpr int DesignWidth = 1696;
    static constexpr int DesignHeight = 724;

    explicit TForm1(MainWindows& windows);
    ~TForm1() override;

    QString Version = QStringLiteral("3.9");
    bool FirstActivation = true;
    int ZoomState = 0;

    // Top bar
    QLabel* Label_multimetre;
    QLineEdit* Edit_repertoire;
    QPushButton* SpeedButton_choix_rep;
    QLabel* Label16;
    QLineEdit* Edit_Prefixe;
    QCheckBox* CheckBox_date_heure;
    QLabel* Label_config;
    QFrame* Panel2;
    QLabel* Label18;
    QPushButton* SpeedButton_annuler_couleur;
    QFrame* Bevel_logo;
    QLabel* Image_logo;

    // Command column
    QPushButton* Button_parametres;
    QPushButton* Button_enreg_param;
    QPushButton* SpeedButton_aide;
    QCheckBox* CheckBox_demo;
    QPushButton* Button_test_com;
    QPushButton* Button_START;
    QPushButton* Button_stop;
    QPushButton* Button_exit_;
    // The keys of Start, the tracing mark and Stop, beside their buttons.
    QLabel* Label_touche_start;
    QLabel* Label_touche_stop;
    QLabel* Label_touche_go;
    static constexpr int StartKey = Qt::Key_F6;
    static constexpr int MarkKey = Qt::Key_F7;
    static constexpr int StopKey = Qt::Key_F9;

    // Values and results
    QLabel* Label15;
    QLabel* Label_tracage;
    QLabel* Label_grand1;
    QLabel* Label_grand2;
    QLabel* Label_multiple_initial;
    QLabel* Label_multiple_courant;
    QLabel* Label_val_grand1;
    QLabel* Label_val_grand2;
    QLabel* Label_zero;
    QLabel* Label_surface;
    QCheckBox* CheckBox_af_integrale;
    QLabel* Label_n;
    QLabel* Label19;
    QLabel* Label_heure;
    QLabel* Label7;
    QLabel* Label11;

    // Graph commands and axis settings
    QPushButton* Button_zoom;
    QLabel* Label10; // "F4"

    QPushButton* Button_contraste;
    QLabel* Label12; // "F5"

    QLabel* Label2;
    QLineEdit* Edit_max_y1;
    QLabel* Label17;
    QLineEdit* Edit_min_y1;
    QLabel* Label_graduation_y1;
    QLineEdit* Edit_y1_graduation;
    QCheckBox* CheckBox_y2;
    QLabel* Label1;
    QLineEdit* Edit_max_y2;
    QLabel* Label3;
    QLineEdit* Edit_min_y2;
    QLabel* Label6;
    QLineEdit* Edit_y2_graduation;
    QLabel* Label_y1_max_lu;
    QLabel* Label_y1_min_lu;
    QLabel* Label_y2_max_lu;
    QLabel* Label_y2_min_lu;
    QListWidget* ListBox1;

    // Log
    QLabel* Label20;
    LineListView* Memo2; // the measurement lines of the test
    StatusMemo* Memo1;
    // Salt gauging, below the memos while a mass of salt is entered.
    QLabel* Label_debit;
    QLabel* Label_masse; // the inputs the discharge stands on
    QLabel* Label_alertes;
    void ShowDischarge(bool on);
    // Narrower than the design, the log and the discharge go below the top bar, right of the
    // graph, which gives up the width: they stay whole on a laptop's screen.
    bool NarrowLayout() const;
    // The graph's width and the log's place for the window's width: at the design's width the
    // memos and the graph span it; narrower, the log stands beside the graph.
    void LayOutGraphAndLog();
    int LayOutReviewPanel(int width);
    // The top bar's right-hand labels and logo come back inside a window narrower than them.
    void KeepTopBarInside();
    // The last save: its file name is elided in the middle to the room the top bar has.
    void ShowSavedFile(const QString& lead, const QString& fileName);

    // Graph
    QFrame* Panel1;
    ui::ImageBox* ImageA;
    QLabel* Label_grandeur1;
    QLabel* Label_grandeur2;

    // A saved test opened again ("relire…")
    QPushButton* Button_relire;
    QFrame* Panel_relire;
    QLabel* Label_relu;
    QLabel* Label_base_de;
    QLineEdit* Edit_base_de;
    QLabel* Label_base_a;
    QLineEdit* Edit_base_a;
    QLabel* Label_trace_relu;
    QLineEdit* Edit_trace_relu;
    QLabel* Label_fin_relu;
    QLineEdit* Edit_fin_relu;
    QComboBox* ComboBox_passage; // the slugs found in a file, when it holds several
    QPushButton* Button_recalculer;
    QPushButton* Button_bilan;
    QPushButton* Button_sonde2; // a second probe of the same slug
    QPushButton* SpeedButton_relire_close;
    QLabel* Label_relire_aide;
    QLineEdit* ReviewTarget = nullptr; // the box a click on the graph fills

    // The message panel
    QFrame* Panel_question;
    QLabel* Label_mess;
    QPushButton* SpeedButton_question;
    QPushButton* SpeedButton_annuler;
    QPushButton* SpeedButton_croix_close;
    QPushButton* Button_go;

    // The folder panel
    QFrame* Panel_dir;
    QPushButton* SpeedButton_valider_repertoire;
    QPushButton* SpeedButton_annuler_repertoire;
    QPushButton* SpeedButton_panel_dir_close;
    QPushButton* SpeedButton_ouvrir_dossier;
    QComboBox* DriveComboBox1;
    QListWidget* DirectoryListBox1;
    QListWidget* FileListBox1;
    ui::ClickLabel* Panel_rep_desktop;
    ui::ClickLabel* Panel_mes_documents;
    QLabel* Label_dir_anc;
    QLabel* Label45;

    QTimer* Timer1;

    // Every control sits in it, so that all stay reachable on a small screen.
    QScrollArea* ScrollArea = nullptr;

    Colour MessagePanelNormalColour = Rgb(85, 240, 182);
    Colour SavedWindowColour = 0;
    Colour SavedBackground = Rgb(255, 255, 255);
    Colour SavedColour1 = 0;
    Colour SavedColour2 = 0;

    // What the message panel showed before a question about a test in progress covered it:
    // dismissing the question gives it back as it was.
    struct PanelShown {
        bool visible = false;
        QString text;
        bool go = false, question = false, annuler = false;
        int width = 0;
        int asked = 0; // the run status's question, as a number
    };
    std::optional<PanelShown> PanelBeforeQuestion;

    // The colour the plot's colour dialog showed last.
    Colour LastDialogColour = Rgb(255, 255, 255);
    // The platform's button-face colour, the default window colour.
    Colour ButtonFaceColour() const;

    // The folder the folder list shows.
    QString DirectoryListFolder;
    // The box the proposal list serves.
    QString ListBoxTarget;

    // InstrumentView
    void ShowInstrumentName(const QString& name) override;
    void ShowQuantityNames(const QString& name1, const QString& name2) override;
    void ShowAxis1Max(const QString& text) override;
    void ShowAxis1Min(const QString& text) override;
    void ShowAxis1Graduation(const QString& text) override;
    void ShowQuantityColours(Colour colour1, Colour colour2) override;
    void ShowQuantity2Label(const QString& grandeurCell) override;
    void ShowAxis2(const QString& max, const QString& min, const QString& graduation) override;
    void ShowQuantity2Box(Colour colour2, const QString& name2) override;

    // AxisDisplay
    void ShowAxisValue(AxisField field, const QString& text) override;
    void ShowExtreme(ExtremeLabel label, const QString& text) override;

    // The window's colour: the option, and the window showing it.
    void SetWindowColour(Colour c);

    // The message panel grows with its text; its controls keep their places.
    void SetMessagePanelWidth(int width);

    // The window's own hint setting: off, its controls show no tooltips.
    void SetShowHints(bool on) { showHints_ = on; }
    bool ShowHints() const { return showHints_; }

    // Handlers
    void Button_parametresClick();
    void CheckBox_demoClick();
    void CheckBox_y2Click();
    void CheckBox_af_integraleClick();
    void FormActivate();
    void FitToScreen(bool first);
    void FormKeyUp(int key);
    // The screen the window stands on; tests may stand it on a screen of their own.
    QRect ScreenRect() const;
    std::optional<QRect> ScreenOverride;
    // The part of the screen windows may use (without panels and task bars).
    QRect AvailableRect() const;
    std::optional<QRect> AvailableOverride;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    bool fittedOnce_ = false;
    QString savedLead_, savedName_;
    void ElideSavedFile();
    void buildTopBar();
    void buildCommands();
    void buildValues();
    void buildAxes();
    void buildLogAndGraph();
    void buildMessagePanel();
    void buildReviewPanel();
    void buildFolderPanel();
    void FormCreate();

    bool filterAxisBox(QLineEdit* box, QEvent* event);
    // Connects a button to a handler that runs as the top-level event loop would run it.
    void wire(QPushButton* button, void (*handler)(MainWindows&));
    void FormCanResize(QSize oldSize);
    void FormResize();
    void placeRightColumn();
    bool dischargeShown_ = false;

    MainWindows& windows_;
    bool showHints_ = true;
    const QEvent* lastKey_ = nullptr;
    QPointer<QWidget> lastKeyWidget_;
};

} // namespace quovalis
