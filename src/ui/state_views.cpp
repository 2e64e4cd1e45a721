/*
 * Keeps the controls of the two windows and the session's options equal in both directions. The
 * Mirror functions connect each control they cover to one option field, so a change by the user or
 * by the program reaches the session through ChangeOptions. The Show functions go the other way
 * and set the controls from the options, which fires those same connections; they therefore work
 * from a copy. Button captions travel one way, from the run status to the main window.
 */
#include "ui/state_views.h"

#include "processing/runtime.h"
#include "session/run_session.h"
#include "ui/form1.h"
#include "ui/form2.h"

#include <utility>

namespace quovalis {

// Meant to run once for a form: a second call would connect every control again and write each
// change twice.
void MirrorMainWindowState(TForm1& f, RunSession& session) {
    const Runtime& rt = std::as_const(session).State();
    f.Label_multimetre->setText(rt.instrumentLabel);
    f.Button_go->setText(rt.status.goCaption);
    // The controls' present values are taken before connecting, since the signals only report
    // later changes.
    session.ChangeOptions([&f](Options& o) {
        o.measurementName = f.Edit_Prefixe->text();
        o.dateInName = f.CheckBox_date_heure->isChecked();
        o.showQuantity2 = f.CheckBox_y2->isChecked();
        o.integralBars = f.CheckBox_af_integrale->isChecked();
    });
    // The lambdas keep this bare pointer, so the session must outlive the form. The form is the
    // context object of each connection, which ends them when it is destroyed.
    RunSession* s = &session;
    QObject::connect(f.Edit_Prefixe, &QLineEdit::textChanged, &f,
                     [s](const QString& t) { s->ChangeOptions([&t](Options& o) { o.measurementName = t; }); });
    QObject::connect(f.CheckBox_date_heure, &QCheckBox::toggled, &f,
                     [s](bool on) { s->ChangeOptions([on](Options& o) { o.dateInName = on; }); });
    QObject::connect(f.CheckBox_y2, &QCheckBox::toggled, &f,
                     [s](bool on) { s->ChangeOptions([on](Options& o) { o.showQuantity2 = on; }); });
    QObject::connect(f.CheckBox_af_integrale, &QCheckBox::toggled, &f,
                     [s](bool on) { s->ChangeOptions([on](Options& o) { o.integralBars = on; }); });
}

void ShowMainWindowOptions(TForm1& f, const Options& options) {
    const Options o = options; // showing writes the options back through the mirrors
    f.Edit_Prefixe->setText(o.measurementName);
    f.CheckBox_date_heure->setChecked(o.dateInName);
    f.CheckBox_demo->setChecked(o.demo);
    f.SetWindowColour(o.windowColour);
}

void CollectParametersOptions(TForm2& f, Options& o) {
    o.decimalSign = f.RadioGroup_signe_decimal->ItemIndex();
    // The index is cast directly, so the order of the radio buttons must follow the values of
    // MouseMode.
    o.mouseMode = static_cast<MouseMode>(f.RadioGroup_souris->ItemIndex());
    o.autoSave = f.CheckBox_sauve_auto->isChecked();
    o.autoSaveMinutes = f.Edit_sos_mn->text();
    o.editor = f.Edit_nom_blocnote->text();
    o.decimalsText = f.Edit_nb_decimale_1->text();
    o.startText = f.Edit_start_inject->text();
    o.areaFactorText = f.Edit_facteur->text();
    o.saveWithoutConfirmation = f.CheckBox_save_sans_confirmation->isChecked();
    o.timeoutText = f.Edit_timeouts->text();
    o.dtr = f.CheckBox_DTR->isChecked();
    o.rts = f.CheckBox_RTS->isChecked();
    o.readWithoutProcessing = f.CheckBox_lecture_sans_traitement->isChecked();
    // Only one button is asked: whenever it is not checked, the mode is LineAndCsv.
    o.readMode = f.RadioButton_car_par_car->isChecked() ? ReadMode::CharByChar : ReadMode::LineAndCsv;
    o.demoFast = f.CheckBox_demo_rapide->isChecked();
}

// Connects without reading the controls, so their starting values must come from
// CollectParametersOptions or be set by ShowParametersOptions. The read mode has no connection
// here.
void MirrorParametersOptions(TForm2& f, RunSession& session) {
    RunSession* s = &session;
    // Ties one edit to one text field of Options, named by a member pointer. The session pointer
    // and the field are captured by value because the slot outlives this call. The inner lambda
    // refers to the signal's argument, so ChangeOptions has to run it before returning.
    const auto text = [&f, s](QLineEdit* e, QString Options::*field) {
        QObject::connect(e, &QLineEdit::textChanged, &f,
                         [s, field](const QString& t) { s->ChangeOptions([&](Options& o) { o.*field = t; }); });
    };
    const auto flag = [&f, s](QCheckBox* c, bool Options::*field) {
        QObject::connect(c, &QCheckBox::toggled, &f,
                         [s, field](bool on) { s->ChangeOptions([&](Options& o) { o.*field = on; }); });
    };
    text(f.Edit_sos_mn, &Options::autoSaveMinutes);
    text(f.Edit_nom_blocnote, &Options::editor);
    text(f.Edit_nb_decimale_1, &Options::decimalsText);
    text(f.Edit_start_inject, &Options::startText);
    text(f.Edit_facteur, &Options::areaFactorText);
    text(f.Edit_timeouts, &Options::timeoutText);
    flag(f.CheckBox_sauve_auto, &Options::autoSave);
    flag(f.CheckBox_save_sans_confirmation, &Options::saveWithoutConfirmation);
    flag(f.CheckBox_DTR, &Options::dtr);
    flag(f.CheckBox_RTS, &Options::rts);
    flag(f.CheckBox_lecture_sans_traitement, &Options::readWithoutProcessing);
    flag(f.CheckBox_demo_rapide, &Options::demoFast);
    QObject::connect(f.RadioGroup_signe_decimal, &RadioGroup::itemIndexChanged, &f,
                     [s](int i) { s->ChangeOptions([i](Options& o) { o.decimalSign = i; }); });
    QObject::connect(f.RadioGroup_souris, &RadioGroup::itemIndexChanged, &f, [s](int i) {
        s->ChangeOptions([i](Options& o) { o.mouseMode = static_cast<MouseMode>(i); });
    });
}

void ShowParametersOptions(TForm2& f, Options& options) {
    // Setting a control can fire its mirror, which writes to the session's options. The copy keeps
    // the values still to be shown unchanged meanwhile.
    const Options o = options;
    f.RadioGroup_signe_decimal->SetItemIndex(o.decimalSign);
    f.RadioGroup_souris->SetItemIndex(static_cast<int>(o.mouseMode));
    f.CheckBox_sauve_auto->setChecked(o.autoSave);
    f.Edit_sos_mn->setText(o.autoSaveMinutes);
    f.Edit_nom_blocnote->setText(o.editor);
    f.Edit_nb_decimale_1->setText(o.decimalsText);
    f.Edit_start_inject->setText(o.startText);
    f.Edit_facteur->setText(o.areaFactorText);
    f.CheckBox_save_sans_confirmation->setChecked(o.saveWithoutConfirmation);
    f.Edit_timeouts->setText(o.timeoutText);
    f.CheckBox_DTR->setChecked(o.dtr);
    f.CheckBox_RTS->setChecked(o.rts);
    f.CheckBox_lecture_sans_traitement->setChecked(o.readWithoutProcessing);
    f.CheckBox_demo_rapide->setChecked(o.demoFast);
    f.CheckBox_demo->setChecked(o.demo);
    if (o.readMode == ReadMode::CharByChar) f.RadioButton_car_par_car->setChecked(true);
    else f.RadioButton_par_chaine_CSV->setChecked(true);
    // Read back from the groups rather than taken from the copy: if the stored index is 7 and the
    // group has no such button, the group stays on its earlier choice and the option must name
    // that one.
    options.decimalSign = f.RadioGroup_signe_decimal->ItemIndex();
    options.mouseMode = static_cast<MouseMode>(f.RadioGroup_souris->ItemIndex());
    // Called after the read mode buttons are set, so that it finds the new choice.
    f.ReadModeClick();
}

// Can be repeated at will, as each caption is worked out afresh from the status. The tracing
// button is left out: its caption is stored text, changed through ShowGoCaption.
void ShowRunStatus(TForm1& f, const RunStatus& s) {
    f.Button_test_com->setText(TestComCaption(s));
    f.Button_START->setText(StartCaption(s));
    f.SpeedButton_question->setText(QuestionCaption(s.question));
    f.SpeedButton_annuler->setText(CancelCaption(s.question));
    f.SpeedButton_choix_rep->setFlat(s.folderPanelOpen);
}

// Status and button are written together, so a caption later shown from the status matches the
// button.
void ShowGoCaption(TForm1& f, RunStatus& s, const QString& caption) {
    s.goCaption = caption;
    f.Button_go->setText(caption);
}

} // namespace quovalis
