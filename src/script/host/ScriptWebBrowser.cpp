/*
 * Wraps a QWebEngineView for the script. The view's load signals keep ReadyState and the
 * loaded-once flag current and are forwarded to any script procedures assigned to the control's
 * events, with the control prepended as Sender. The page helpers build a small JavaScript call,
 * quote each script text through jsString, and hand the code to evaluate. evaluate waits in a
 * nested event loop for the page's asynchronous answer.
 */
#include "script/host/ScriptWebBrowser.h"

#include "core/ScriptBridge.h"
#include "script/engine/ScriptError.h"
#include "script/host/EventRouter.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>

namespace orv::host {

namespace {

// How long evaluate waits for an answer; the error message gives it in whole seconds (10).
constexpr int kAnswerTimeoutMs = 10000;

[[noreturn]] void browserError(const QString& text) {
    script::raiseError(QStringLiteral("EOleError"), text);
}

} // namespace

QString jsString(const QString& text) {
    // Serialising a one-element JSON array does the escaping, and dropping the brackets leaves the
    // quoted string: for He said "hi" the array reads ["He said \"hi\""], and removing its first
    // and last characters leaves "He said \"hi\"".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

ScriptWebBrowser::ScriptWebBrowser(QWidget* parent) : QWebEngineView(parent) {
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        // Every load start resets the state to 1, including loads started by links inside the
        // page.
        readyState_ = 1;
        fire("OnDownloadBegin", {});
    });
    connect(this, &QWebEngineView::loadProgress, this, [this](int progress) {
        // The state stays 1 at 0% and never drops back from 4, while the event fires for every
        // report, 0 and 100 included.
        if (readyState_ < 4 && progress > 0 && progress < 100)
            readyState_ = 3;
        fire("OnProgressChange", {progress, 100});
    });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) {
        // The success flag is ignored: a failed load also ends at 4 and counts as loaded.
        readyState_ = 4;
        loadedOnce_ = true;
        fire("OnProgressChange", {-1, 100});
    });
    connect(page(), &QWebEnginePage::linkHovered, this,
            [this](const QString& url) { fire("OnStatusTextChange", {url}); });
}

void ScriptWebBrowser::fire(const char* event, QVariantList args) {
    const QString proc = EventRouter::assignedEvent(this, QString::fromLatin1(event));
    if (proc.isEmpty())
        return;
    // Sender goes first, so OnProgressChange receives (Sender, Progress, ProgressMax).
    args.prepend(QVariant::fromValue(static_cast<QObject*>(this)));
    callScript(proc, args);
}

QString ScriptWebBrowser::locationName() const {
    return loadedOnce_ ? title() : QString();
}

QString ScriptWebBrowser::locationUrl() const {
    return loadedOnce_ ? url().toString() : QString();
}

void ScriptWebBrowser::navigate(const QString& address) {
    // An existing file path opens as a file URL on its absolute path; anything else goes through
    // QUrl::fromUserInput, which for example gives a bare host name an http scheme.
    const QUrl target = QFileInfo::exists(address)
                            ? QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath())
                            : QUrl::fromUserInput(address);
    if (!target.isValid())
        browserError(QStringLiteral("Navigate: \"%1\" is not an address").arg(address));
    // Set here as well as on loadStarted, so ReadyState already reads 1 when Navigate returns.
    readyState_ = 1;
    load(target);
}

QVariant ScriptWebBrowser::evaluate(const QString& code) {
    if (!loadedOnce_)
        browserError(QStringLiteral("No page is loaded"));
    // The answer may come after a time-out; the shared state outlives this call.
    struct Answer {
        QVariant value;
        bool done = false;
        QEventLoop loop;
    };
    auto answer = std::make_shared<Answer>();
    page()->runJavaScript(code, [answer](const QVariant& v) {
        answer->value = v;
        answer->done = true;
        answer->loop.quit();
    });
    // The callback may already have run; entering the loop then would wait out the whole time-out.
    if (!answer->done) {
        // Whichever comes first, the answer or the time-out, quits the loop; other events keep
        // being processed while it runs.
        QTimer::singleShot(kAnswerTimeoutMs, &answer->loop, &QEventLoop::quit);
        answer->loop.exec();
    }
    // Still not done means the time-out ended the wait.
    if (!answer->done)
        browserError(
            QStringLiteral("The page did not answer within %1 s").arg(kAnswerTimeoutMs / 1000));
    return answer->value;
}

QString ScriptWebBrowser::bodyHtml() {
    return evaluate(QStringLiteral("document.body ? document.body.innerHTML : ''")).toString();
}

bool ScriptWebBrowser::clickElement(const QString& tagName, const QString& innerText) {
    // Clicks every element of the tag whose innerText matches exactly, not just the first; true
    // when at least one was clicked.
    return evaluate(QStringLiteral("(function(t, x) { var n = 0;"
                                   " var all = document.getElementsByTagName(t);"
                                   " for (var i = 0; i < all.length; i++)"
                                   "   if (all[i].innerText === x) { all[i].click(); n++; }"
                                   " return n > 0; })(%1, %2)")
                        .arg(jsString(tagName), jsString(innerText)))
        .toBool();
}

QString ScriptWebBrowser::allInnerText(const QString& tagName) {
    // The texts are joined with CR LF; no matching element gives an empty string.
    return evaluate(QStringLiteral("Array.prototype.map.call(document.getElementsByTagName(%1),"
                                   " function(e) { return e.innerText; }).join('\\r\\n')")
                        .arg(jsString(tagName)))
        .toString();
}

// A missing element, or a value that is null or undefined, answers an empty string.
QString ScriptWebBrowser::elementAttribute(const QString& id, const QString& attribute) {
    // The element's live property when it has one (an input's current value), else the
    // attribute as written.
    return evaluate(QStringLiteral("(function(i, a) { var e = document.getElementById(i);"
                                   " if (!e) return '';"
                                   " var v = (a in e) ? e[a] : e.getAttribute(a);"
                                   " return (v === null || v === undefined) ? '' : String(v);"
                                   " })(%1, %2)")
                        .arg(jsString(id), jsString(attribute)))
        .toString();
}

bool ScriptWebBrowser::fillElement(bool byId, const QString& key, const QString& value) {
    // By id the element is unique; by name, the first match in document order is used.
    const QString find = byId ? QStringLiteral("document.getElementById(k)")
                              : QStringLiteral("document.getElementsByName(k)[0]");
    // Checkboxes and radio buttons are checked for y, yes or true in any letter case and cleared
    // for anything else; other inputs, selects and text areas take the value as given; any other
    // element answers false and is left unchanged.
    return evaluate(QStringLiteral(
                        "(function(k, v) { var e = %1; if (!e) return false;"
                        " var tag = e.tagName.toUpperCase();"
                        " if (tag === 'INPUT' && (e.type === 'checkbox' || e.type === 'radio'))"
                        "   e.checked = ['y', 'yes', 'true'].indexOf(v.toLowerCase()) >= 0;"
                        " else if (tag === 'INPUT' || tag === 'SELECT' || tag === 'TEXTAREA')"
                        "   e.value = v;"
                        " else return false;"
                        " return true; })(%2, %3)")
                        .arg(find, jsString(key), jsString(value)))
        .toBool();
}

} // namespace orv::host
