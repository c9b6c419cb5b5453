/*
 * Builds SOAP 1.1 request envelopes, posts them through sendHttp and reads answers with a
 * streaming XML reader. callSoap ties the steps together: envelope, POST with a quoted SOAPAction,
 * a transport check, and then parseSoapAnswer, which looks for a fault or for the Result element
 * inside the Response element. errorClass tells failures apart: ESOAPHTTPException for transport
 * and HTTP errors, ERemotableException for faults and bodies that cannot be used.
 */
#include "net/SoapClient.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace orv::net {

namespace {

constexpr auto kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

// A failed answer: a non-empty class makes ok() false, and values stay empty.
SoapAnswer failure(const char* errorClass, const QString& text) {
    SoapAnswer a;
    a.errorClass = QString::fromLatin1(errorClass);
    a.error = text;
    return a;
}

// The texts of the element the reader stands on: its own text, or its children's texts.
QStringList resultValues(QXmlStreamReader& xml) {
    // readElementText consumes each child whole, so the first EndElement seen here is the result's
    // own, and text between children is dropped. For example, <r><s>a</s><s>b</s></r> gives
    // ["a","b"], <r>x</r> gives ["x"] and <r/> gives one empty string.
    QString text;
    QStringList items;
    bool hasChildren = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::EndElement) // a child's end is read by readElementText
            break;
        if (t == QXmlStreamReader::Characters) {
            text += xml.text();
        } else if (t == QXmlStreamReader::StartElement) {
            hasChildren = true;
            items.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
    return hasChildren ? items : QStringList{text};
}

} // namespace

QByteArray soapEnvelope(const QString& ns, const QString& operation, const SoapParams& params) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // The envelope namespace is bound to the prefix "soap". The operation element then declares ns
    // as the default namespace, which the unprefixed parameter elements inside it share.
    w.writeNamespace(QString::fromLatin1(kEnvelopeNs), QStringLiteral("soap"));
    w.writeStartElement(QString::fromLatin1(kEnvelopeNs), QStringLiteral("Envelope"));
    w.writeStartElement(QString::fromLatin1(kEnvelopeNs), QStringLiteral("Body"));
    w.writeStartElement(operation);
    w.writeDefaultNamespace(ns);
    for (const auto& [name, value] : params)
        w.writeTextElement(name, value);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

SoapAnswer parseSoapAnswer(const QByteArray& body, const QString& operation) {
    QXmlStreamReader xml(body);
    const QString response = operation + QLatin1String("Response");
    const QString result = operation + QLatin1String("Result");
    bool inResponse = false;
    // Only start elements are examined. The fault check runs on each one, so a fault found before
    // the result element decides the answer.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("Fault") && xml.namespaceUri() == QLatin1String(kEnvelopeNs)) {
            QString faultString;
            // Reads up to the Fault end tag and keeps the faultstring text. A missing or empty
            // faultstring gives the generic "SOAP fault".
            while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == QLatin1String("Fault"))) {
                if (xml.readNext() == QXmlStreamReader::StartElement &&
                    xml.name() == QLatin1String("faultstring"))
                    faultString = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
            return failure("ERemotableException",
                           faultString.isEmpty() ? QStringLiteral("SOAP fault") : faultString);
        }
        // A Result element counts only after its Response has started. With operation "Send", a
        // <SendResult> before any <SendResponse> is passed over.
        if (name == response)
            inResponse = true;
        else if (inResponse && name == result) {
            SoapAnswer a;
            a.values = resultValues(xml);
            return a;
        }
    }
    // A parse error is reported even after the Response element was seen, so a truncated body is
    // not taken as an empty result.
    if (xml.hasError())
        return failure(
            "ERemotableException",
            QStringLiteral("The service's answer is not XML: %1").arg(xml.errorString()));
    if (inResponse) // a response without a result element: an empty result
        return SoapAnswer{};
    return failure("ERemotableException",
                   QStringLiteral("The service's answer holds no %1.").arg(response));
}

SoapAnswer callSoap(const SoapCall& call, HttpSession* session) {
    HttpRequest request;
    request.url = call.endpoint;
    request.post = true;
    request.contentType = "text/xml; charset=utf-8";
    request.body = soapEnvelope(call.ns, call.operation, call.params);
    // The SOAPAction is the namespace, "/" and the operation in double quotes: ns "urn:x" and
    // operation "Send" give "urn:x/Send" quoted.
    request.headers.append({"SOAPAction", '"' + (call.ns + u'/' + call.operation).toUtf8() + '"'});
    request.limits = call.limits;
    request.trust = call.trust;
    request.pump = call.pump;
    const HttpResponse response = sendHttp(request, session);
    if (!response.error.ok())
        return failure("ESOAPHTTPException", response.errorText());
    // A fault comes with status 500; any other error status is the transport's.
    SoapAnswer answer = parseSoapAnswer(response.body, call.operation);
    // A failed parse counts as a fault only when the body contains "Fault". Then a 500 status
    // returns the fault's answer, while any status of 400 or more without one becomes an HTTP
    // error. Below 400, the parse result is returned as it is.
    const bool fault = !answer.ok() && response.body.contains("Fault");
    if (response.status >= 400 && !fault)
        return failure("ESOAPHTTPException", response.errorText());
    return answer;
}

} // namespace orv::net
