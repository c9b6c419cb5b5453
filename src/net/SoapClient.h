// A small SOAP 1.1 client for document/literal services: the request envelope, the answer's
// result (a text or an inline array of texts) and faults.
#pragma once

#include "net/HttpClient.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace orv::net {

using SoapParams = QList<QPair<QString, QString>>; // element name, text, in order

// The envelope of `operation` in namespace `ns` with `params` as its child elements.
QByteArray soapEnvelope(const QString& ns, const QString& operation, const SoapParams& params);

struct SoapAnswer {
    QStringList values; // the result's text, or the texts of its array items
    QString errorClass; // empty when the call succeeded
    QString error;      // the fault string or transport error
    bool ok() const { return errorClass.isEmpty(); }
};

// Reads the answer body of `operation`: the element "<operation>Result" inside
// "<operation>Response" gives one value (its text) or, when it has child elements, one value
// per child (an array serialised inline). A SOAP fault gives ERemotableException with its fault
// string; a body that is not such an answer gives ERemotableException too.
SoapAnswer parseSoapAnswer(const QByteArray& xml, const QString& operation);

struct SoapCall {
    QString endpoint; // the address requests are posted to
    QString ns;       // namespace of the operations; SOAP action = ns + "/" + operation
    QString operation;
    SoapParams params;
    TransferLimits limits;
    TlsTrust trust;
    Pump pump = Pump::Repaint;
};

// Posts the call (UTF-8) and reads its answer. Transport failures and HTTP errors without a
// fault give ESOAPHTTPException with the reason. `session` keeps cookies between the calls
// of one proxy (may be null).
SoapAnswer callSoap(const SoapCall& call, HttpSession* session);

} // namespace orv::net
