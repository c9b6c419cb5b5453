// TAForm: the window class of every project form, the main form included.
//
// A form is a top-level window whose controls are placed at fixed pixel positions. Besides the
// window properties the designer sets (caption, frame, title bar buttons, placement, state,
// translucency, size limits) it carries the state the record actions and the script share:
// the last action word, the form that opened it, the tree and marker editing state, and the
// names of the script procedures for its events.
//
// Size model: Width and Height of the designer are the client size. A form whose frame is not
// sizeable keeps that size fixed (the user cannot drag it), so every size change goes through
// setClientSize, which also re-applies the size limits.
//
// Closing: when the user closes the window itself (close button, Alt+F4) and the form's save
// button would write values that differ from those shown when the record was opened, the
// form asks Save / Discard / Cancel; closing by a button, a script or in a headless run does
// not ask. Placement: with a placement store set, a form reopens at the place and size it had
// when it was last hidden (per project, per user).
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QCloseEvent;

namespace orv {

class WindowPlacementStore;

class TAForm : public QWidget {
    Q_OBJECT
    // Properties of the form class, in the order of the designer.
    Q_PROPERTY(QString dbAction READ dbAction WRITE setdbAction)
    Q_PROPERTY(orv::TAForm* CalledForm READ calledForm WRITE setCalledForm)
    ORV_PROP(bool, IsMarkerForm, false)
    ORV_PROP(bool, IsTreeViewForm, false)
    ORV_PROP(int, ParentIDTreeView, 0)
    ORV_PROP(QString, ParentIDFieldTreeView, QString())
    ORV_PROP(bool, MinimizeToTray, false)
    ORV_EVENT(dbOnClick)
    ORV_EVENT(dbOnClose)
    ORV_EVENT(dbOnDoubleClick)
    ORV_EVENT(dbOnKeyDown)
    ORV_EVENT(dbOnKeyPress)
    ORV_EVENT(dbOnKeyUp)
    ORV_EVENT(dbOnMouseDown)
    ORV_EVENT(dbOnMouseEnter)
    ORV_EVENT(dbOnMouseLeave)
    ORV_EVENT(dbOnMouseMove)
    ORV_EVENT(dbOnMouseUp)
    ORV_EVENT(dbOnResize)
    ORV_EVENT(dbOnShow)
    // Window properties.
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(int ClientWidth READ clientWidth WRITE setClientWidth)
    Q_PROPERTY(int ClientHeight READ clientHeight WRITE setClientHeight)
    Q_PROPERTY(orv::vcl::TPosition Position READ position WRITE setPosition)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(bool AlphaBlend READ alphaBlend WRITE setAlphaBlend)
    Q_PROPERTY(int AlphaBlendValue READ alphaBlendValue WRITE setAlphaBlendValue)
    Q_PROPERTY(orv::vcl::TBiDiMode BiDiMode READ biDiMode WRITE setBiDiMode)
    Q_PROPERTY(int BorderIcons READ borderIcons WRITE setBorderIcons)
    Q_PROPERTY(orv::vcl::TFormBorderStyle BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(int MaxHeight READ maxHeight WRITE setMaxHeight)
    Q_PROPERTY(int MaxWidth READ maxWidth WRITE setMaxWidth)
    Q_PROPERTY(int MinHeight READ minHeight WRITE setMinHeight)
    Q_PROPERTY(int MinWidth READ minWidth WRITE setMinWidth)
    Q_PROPERTY(orv::vcl::TCursor Cursor READ vclCursor WRITE setVclCursor)
    Q_PROPERTY(orv::vcl::TWindowState WindowState READ vclWindowState WRITE setVclWindowState)
    ORV_PROP(bool, AutoScroll, false)
    ORV_PROP(bool, KeyPreview, false)
    ORV_PROP(bool, TransparentColor, false)
    ORV_PROP(bool, Scaled, false)
    ORV_PROP(orv::vcl::TDefaultMonitor, DefaultMonitor, orv::vcl::TDefaultMonitor::dmActiveForm)

public:
    explicit TAForm(QWidget* parent = nullptr);
    ~TAForm() override;

    // The main form of the run (placement relative to it); set by whoever creates it.
    static TAForm* mainForm();
    static void setMainForm(TAForm* form);

    QString dbAction() const { return dbAction_; }
    void setdbAction(const QString& action) { dbAction_ = action; }
    TAForm* calledForm() const { return calledForm_; }
    void setCalledForm(TAForm* form) { calledForm_ = form; }

    int clientWidth() const { return width(); }
    int clientHeight() const { return height(); }
    void setClientWidth(int w) { setClientSize(w, height()); }
    void setClientHeight(int h) { setClientSize(width(), h); }
    // Resizes the client area; for a fixed frame this is also the fixed size.
    void setClientSize(int w, int h);

    vcl::TPosition position() const { return position_; }
    void setPosition(vcl::TPosition position) { position_ = position; }
    // Background in the designer's colour encoding.
    int color() const { return color_; }
    void setColor(int color);
    bool alphaBlend() const { return alphaBlend_; }
    void setAlphaBlend(bool on);
    int alphaBlendValue() const { return alphaBlendValue_; }
    void setAlphaBlendValue(int value);
    vcl::TBiDiMode biDiMode() const { return biDiMode_; }
    void setBiDiMode(vcl::TBiDiMode mode);
    // The TBorderIcon set.
    int borderIcons() const { return borderIcons_; }
    void setBorderIcons(int icons);
    vcl::TFormBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(vcl::TFormBorderStyle style);
    // Size limits of the client area; 0 means none. They only matter for a sizeable frame.
    int maxHeight() const { return maxHeight_; }
    void setMaxHeight(int v);
    int maxWidth() const { return maxWidth_; }
    void setMaxWidth(int v);
    int minHeight() const { return minHeight_; }
    void setMinHeight(int v);
    int minWidth() const { return minWidth_; }
    void setMinWidth(int v);
    vcl::TCursor vclCursor() const { return cursor_; }
    void setVclCursor(vcl::TCursor cursor);
    vcl::TWindowState vclWindowState() const;
    void setVclWindowState(vcl::TWindowState state);

    // The designer's "Sizeable" switch: true makes the frame sizeable with system menu,
    // minimise and maximise buttons; false turns a sizeable tool window into a single frame.
    void applySizeable(bool sizeable);
    // True when the user can resize the window.
    bool isSizeable() const;

    // Moves the focus to the next control in tab order after the focused one.
    void SetFocusNextControl();

    // The record the form shows is as stored: the values its save button would write are
    // taken as the unchanged state. Called when the form is shown, filled, cleared or saved.
    void markRecordClean();
    // True when the form has a save button and the values it would write differ from the
    // unchanged state.
    bool hasUnsavedChanges() const;
    // Asked when the user closes the window itself (close button, Alt+F4) while it holds
    // unsaved changes: Save (the form's save button is clicked; the form closes when that
    // saved the record), Discard, or Cancel. True when the form may close. Never asks in a
    // run without a person to answer, or when nothing is unsaved.
    bool confirmCloseWithChanges();
    // Whether `event` may close the form: always when a program closes it; when the user
    // closes the window, only after confirmCloseWithChanges. Whoever sees the event first
    // (the script's event routing, before the form's own handler) asks; the answer holds
    // for the rest of that event's delivery.
    bool userMayClose(QCloseEvent* event);

    // Where forms keep their size and place between runs; none (the default) keeps nothing.
    // The store must outlive every form shown while it is set.
    static void setPlacementStore(WindowPlacementStore* store);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyFrame();
    void applySizeLimits();
    void placeOnFirstShow();
    bool restorePlacement();
    void savePlacement();

    QString dbAction_;
    QPointer<TAForm> calledForm_;
    vcl::TPosition position_ = vcl::TPosition::poScreenCenter;
    int color_ = 15 - 16777216; // button face
    bool alphaBlend_ = false;
    int alphaBlendValue_ = 255;
    vcl::TBiDiMode biDiMode_ = vcl::TBiDiMode::bdLeftToRight;
    int borderIcons_ = vcl::kDefaultBorderIcons;
    vcl::TFormBorderStyle borderStyle_ = vcl::TFormBorderStyle::bsSingle;
    int maxHeight_ = 0, maxWidth_ = 0, minHeight_ = 0, minWidth_ = 0;
    vcl::TCursor cursor_ = vcl::TCursor::crDefault;
    bool placed_ = false;
    QStringList cleanValues_;
    int cleanGeneration_ = 0;
    const QCloseEvent* approvedClose_ = nullptr;
};

} // namespace orv
