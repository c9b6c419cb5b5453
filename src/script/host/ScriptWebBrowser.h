// The web browser control behind the script's TWebBrowser, over Qt WebEngine.
//
// Navigation is asynchronous, as in the library: ReadyState goes 1 (loading) when a load
// starts, 3 (interactive) while it progresses, 4 (complete) when it is done. The script's
// events: OnDownloadBegin(Sender) when a load starts, OnProgressChange(Sender; Progress,
// ProgressMax) with the progress out of 100 and -1 at the end, OnStatusTextChange(Sender;
// Text) with the link under the mouse. The page helpers run JavaScript on the loaded page and
// wait for its answer (at most 10 s) with the event loop running; texts from the script are
// passed to the page as JSON strings, never spliced into the code.
#pragma once

#include <QVariant>
#include <QWebEngineView>

namespace orv::host {

class ScriptWebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    explicit ScriptWebBrowser(QWidget* parent = nullptr);

    int readyState() const { return readyState_; }
    // The loaded page's title and address; empty before the first load completes.
    QString locationName() const;
    QString locationUrl() const;
    // Loads `url`; a path of an existing file opens that file.
    void navigate(const QString& url);

    QString bodyHtml();
    bool clickElement(const QString& tagName, const QString& innerText);
    QString allInnerText(const QString& tagName);
    QString elementAttribute(const QString& id, const QString& attribute);
    bool fillElement(bool byId, const QString& key, const QString& value);

    // Runs `code` (an expression) on the page and answers its value. Raises EOleError in the
    // script when nothing is loaded or the page does not answer in time.
    QVariant evaluate(const QString& code);

private:
    void fire(const char* event, QVariantList args);

    int readyState_ = 0;
    bool loadedOnce_ = false;
};

// A script text as a JavaScript string literal.
QString jsString(const QString& text);

} // namespace orv::host
