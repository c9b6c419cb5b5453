/*
 * Reads and writes the template parts that live outside plain attributes: the root PropData blob
 * with the data set and variable lists, the list child elements that carry the same lists, and the
 * per-object PropData blobs of pictures, rich text, charts and cross-tabs. readReportLists decodes
 * the root blob, and each list entry is either an XML attribute fragment or, in collection form, a
 * property list. It then folds any list elements into the same Report members and snapshots the
 * result. encodeRootPropData returns the original text when the lists still match that snapshot
 * and rebuilds the blob otherwise. decodeBlobs and encodeBlobs do the same per object, and a
 * picture is re-encoded only when its image bytes differ from the original.
 */
#include "reports/model/ReportLists.h"

#include "reports/model/ReportReader.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

namespace orv::reports {

namespace {

// A Latin-1 decoded 8-bit string back to its text: UTF-8 when it is, else the legacy page.
QString reDecode(const QString& latin1, const QString& codePage) {
    // String values hold one character per byte, so toLatin1 restores the exact bytes. The
    // stateless decoder starts fresh on every call, and any invalid sequence sends the whole
    // string to the legacy page. For example, the bytes C3 A9 are valid UTF-8 and give one
    // character, while a lone E9 is not valid and is decoded by decodeLegacy instead.
    const QByteArray bytes = latin1.toLatin1();
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = d.decode(bytes);
    return d.hasError() ? decodeLegacy(bytes, codePage) : s;
}

// Attributes of an XML fragment such as ` DataSet="a" DataSetName="b"`.
QXmlStreamAttributes fragmentAttributes(const QString& fragment) {
    // Wrapping the fragment in a self-closing element lets the XML reader parse its attributes.
    // The attributes of the first start element read are returned, and the result is empty if no
    // start element is reached.
    QXmlStreamReader xml(QStringLiteral("<item ") + fragment + QStringLiteral("/>"));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.attributes();
    return {};
}

// Calls take once per list entry, in stream order, and does nothing for a null list. In collection
// form each item's property pairs become attributes directly, with each value re-decoded.
// Otherwise each entry is a string fragment, or a list of string pieces that are joined, and it is
// parsed as attribute text.
void readFragments(const PropValue* list, const QString& codePage,
                   const std::function<void(const QXmlStreamAttributes&)>& take) {
    if (!list)
        return;
    if (list->type == PropValue::Type::Collection) {
        for (const QList<PropPair>& item : list->collection) {
            QXmlStreamAttributes attrs;
            for (const PropPair& p : item)
                attrs.append(p.name, reDecode(p.v().asText(), codePage));
            take(attrs);
        }
        return;
    }
    for (const PropValue& item : list->items) {
        QString text;
        // Each piece of a nested list is re-decoded on its own and then appended to the fragment.
        if (item.type == PropValue::Type::List) {
            for (const PropValue& s : item.items)
                text += reDecode(s.asText(), codePage);
        } else {
            text = reDecode(item.asText(), codePage);
        }
        take(fragmentAttributes(text));
    }
}

// Reads one attribute of a list item element from the object's extra attributes, ignoring letter
// case.
QString attrText(const ReportObject& o, const QString& name) {
    return o.extraValue(name);
}

// The ampersand is replaced first so the ampersands of the later references are not escaped again.
// The leading space lets the pieces be concatenated directly. For example, name Name and value a"b
// give ` Name="a&#34;b"`, which fragmentAttributes parses back to a"b.
QString xmlAttr(const QString& name, const QString& value) {
    QString v = value;
    v.replace(u'&', QLatin1String("&#38;"));
    v.replace(u'"', QLatin1String("&#34;"));
    v.replace(u'<', QLatin1String("&#60;"));
    v.replace(u'>', QLatin1String("&#62;"));
    return QStringLiteral(" %1=\"%2\"").arg(name, v);
}

// Builds a list of one-element lists, each holding a String whose Latin-1 characters are the
// fragment's UTF-8 bytes. This is the inverse of reDecode's UTF-8 path, so non-ASCII text is
// written as UTF-8 even if it was read through a legacy page.
PropValue listOfStrings(const QStringList& fragments) {
    QList<PropValue> items;
    for (const QString& f : fragments)
        items.append(PropValue::ofList({PropValue::ofString(QString::fromLatin1(f.toUtf8()))}));
    return PropValue::ofList(items);
}

} // namespace

void readReportLists(Report& rep, const QString& codePage, const ProblemSink& problem) {
    const QString blob = rep.extraValue(QStringLiteral("PropData"));
    // An empty attribute means there is no root blob, and then only list child elements can supply
    // the lists.
    if (!blob.isEmpty()) {
        // The raw text is kept so that encodeRootPropData can return it unchanged when the lists
        // are not edited.
        rep.originalPropData = blob;
        rep.rootPropData = decodePropData(blob);
        if (!rep.rootPropData.error.isEmpty())
            problem(rep.sourceLine, "report PropData: " + rep.rootPropData.error);
        const PropValue* ds = rep.rootPropData.find(QStringLiteral("Datasets"));
        // Records whether the data sets were stored as a collection rather than as string
        // fragments.
        rep.legacyCollections = ds && ds->type == PropValue::Type::Collection;
        readFragments(ds, codePage, [&](const QXmlStreamAttributes& a) {
            rep.dataSets.append({a.value(QLatin1String("DataSet")).toString(),
                                 a.value(QLatin1String("DataSetName")).toString()});
        });
        readFragments(rep.rootPropData.find(QStringLiteral("Variables")), codePage,
                      [&](const QXmlStreamAttributes& a) {
                          ReportVariable v;
                          v.name = a.value(QLatin1String("Name")).toString();
                          // hasValue tells an absent Value attribute apart from an empty one, so
                          // encodeRootPropData can omit or keep it.
                          v.hasValue = a.hasAttribute(QLatin1String("Value"));
                          v.value = a.value(QLatin1String("Value")).toString();
                          rep.variables.append(v);
                      });
    }
    // i advances only when a child is kept; after an erase the next child slides into position i.
    for (size_t i = 0; i < rep.children.size();) {
        ReportObject& list = *rep.children[i];
        if (list.kind != ObjectKind::ListElement) {
            ++i;
            continue;
        }
        // Any list element, even an empty one, marks the report as storing its lists as elements.
        rep.listsAsElements = true;
        for (const auto& item : list.children) {
            if (list.className == QLatin1String("Datasets"))
                rep.dataSets.append({attrText(*item, "DataSet"), attrText(*item, "DataSetName")});
            else if (list.className == QLatin1String("Variables")) {
                ReportVariable v;
                v.name = item->name;
                v.value = attrText(*item, "Value");
                // A Value attribute that is present but empty still counts as a value, because
                // attributeOrder records that the element had it.
                v.hasValue = !v.value.isEmpty() || item->attributeOrder.contains("Value");
                rep.variables.append(v);
            }
        }
        if (list.className == QLatin1String("Styles")) {
            ++i; // styles stay as elements: written back as they are
            continue;
        }
        // Datasets, Variables and item-only list elements are removed here, since their content
        // now lives in dataSets and variables.
        rep.children.erase(rep.children.begin() + qsizetype(i));
    }
    // These snapshots are what encodeRootPropData compares against to decide whether the original
    // blob can be reused.
    rep.originalDataSets = rep.dataSets;
    rep.originalVariables = rep.variables;
}

// A class-name prefix is taken only when the first byte is 1 to 63, the data extends past that
// many bytes, and every byte of the name is a letter, digit or underscore. For example, a first
// byte of 10 followed by a 10-character name sets graphicClass and start = 11. Otherwise start
// stays 0 and graphicClass stays empty.
EmbeddedPicture decodePictureData(const QByteArray& data) {
    EmbeddedPicture pic;
    qsizetype start = 0;
    if (!data.isEmpty() && uchar(data[0]) < 64 && uchar(data[0]) > 0 &&
        data.size() > 1 + uchar(data[0])) {
        const QByteArray cls = data.mid(1, uchar(data[0]));
        bool letters = true;
        for (char c : cls)
            letters = letters && (QChar::fromLatin1(c).isLetterOrNumber() || c == '_');
        if (letters) {
            pic.graphicClass = QString::fromLatin1(cls);
            start = 1 + cls.size();
        }
    }
    static const QList<QByteArray> magics = {
        "BM", "\x89PNG", "\xFF\xD8", "GIF8", QByteArray("\x01\x00\x00\x00", 4), "\xD7\xCD\xC6\x9A"};
    // Each magic prefix is tried at start and then four bytes further on, and the first match cuts
    // the image there. With no match, everything after the class name is kept.
    for (qsizetype at : {start, start + 4}) {
        for (const QByteArray& m : magics)
            if (data.mid(at, m.size()) == m) {
                pic.data = data.mid(at);
                return pic;
            }
    }
    pic.data = data.mid(start);
    return pic;
}

void decodeBlobs(ReportObject& o, const ProblemSink& problem) {
    // Returns an empty stream when the attribute is absent. A damaged stream is reported with the
    // object's source line and name, and whatever was decoded is still used.
    const auto blob = [&](const QString& attr) -> PropStream {
        const QString hex = o.extraValue(attr);
        if (hex.isEmpty())
            return {};
        PropStream s = decodePropData(hex);
        if (!s.error.isEmpty())
            problem(o.sourceLine, attr + " of " + o.name + ": " + s.error);
        return s;
    };
    switch (o.kind) {
    case ObjectKind::Picture: {
        auto& p = static_cast<PictureView&>(o);
        const PropStream s = blob(QStringLiteral("Picture.PropData"));
        if (const PropValue* d = s.find(QStringLiteral("Data"))) {
            p.picture = decodePictureData(d->bytes);
            // The original attribute is kept only when a Data value was found, because encodeBlobs
            // compares the current image with the one decoded from it.
            p.picture.originalPropData = o.extraValue(QStringLiteral("Picture.PropData"));
        }
        break;
    }
    case ObjectKind::Rich: {
        auto& r = static_cast<RichView&>(o);
        const PropStream s = blob(QStringLiteral("PropData"));
        if (const PropValue* d = s.find(QStringLiteral("RichEdit")))
            r.rtf = d->bytes;
        // The original text is recorded even when the attribute is empty or has no RichEdit value.
        r.originalPropData = o.extraValue(QStringLiteral("PropData"));
        break;
    }
    case ObjectKind::Chart: {
        auto& c = static_cast<ChartView&>(o);
        // A chart keeps its whole decoded stream as well as the raw Chart bytes.
        c.propData = blob(QStringLiteral("PropData"));
        if (const PropValue* d = c.propData.find(QStringLiteral("Chart")))
            c.chartStream = d->bytes;
        c.originalPropData = o.extraValue(QStringLiteral("PropData"));
        break;
    }
    case ObjectKind::Cross: {
        auto& c = static_cast<CrossView&>(o);
        const PropStream s = blob(QStringLiteral("PropData"));
        if (const PropValue* d = s.find(QStringLiteral("Memos")))
            c.memosXml = QString::fromUtf8(d->bytes);
        c.originalPropData = o.extraValue(QStringLiteral("PropData"));
        break;
    }
    default:
        break;
    }
}

// The original text is reused only when both lists equal their snapshots and an original exists.
// Otherwise a new stream is built from the root stream's Left and Top pairs, matched with exact
// case, followed by the Datasets and Variables lists as string fragments and an empty Style list.
// No other property of the decoded root stream is copied into the new one.
QString encodeRootPropData(const Report& rep) {
    if (rep.dataSets == rep.originalDataSets && rep.variables == rep.originalVariables &&
        !rep.originalPropData.isEmpty())
        return rep.originalPropData;
    QStringList ds, vars;
    for (const ReportDataSetRef& d : rep.dataSets)
        ds << xmlAttr("DataSet", d.dataSet) + xmlAttr("DataSetName", d.dataSetName);
    for (const ReportVariable& v : rep.variables)
        vars << xmlAttr("Name", v.name) + (v.hasValue ? xmlAttr("Value", v.value) : QString());
    QList<PropPair> props;
    for (const PropPair& p : rep.rootPropData.props)
        if (p.name == QLatin1String("Left") || p.name == QLatin1String("Top"))
            props.append(p);
    props.append({QStringLiteral("Datasets"), {listOfStrings(ds)}});
    props.append({QStringLiteral("Variables"), {listOfStrings(vars)}});
    props.append({QStringLiteral("Style"), {PropValue::ofList({})}});
    return encodePropData(props);
}

QList<Attr> encodeBlobs(const ReportObject& o) {
    QList<Attr> out;
    // Only pictures produce attributes; every other kind returns an empty list.
    if (o.kind == ObjectKind::Picture) {
        const auto& p = static_cast<const PictureView&>(o);
        const QString& orig = p.picture.originalPropData;
        if (!orig.isEmpty()) {
            // The original is decoded again and its image bytes are compared. If they are equal,
            // nothing is returned and the existing extra attribute is written as it was.
            const PropStream s = decodePropData(orig);
            const PropValue* d = s.find(QStringLiteral("Data"));
            if (d && decodePictureData(d->bytes).data == p.picture.data)
                return out; // untouched: the extra attribute holds it
        }
        // With no image bytes and no matching original, no Picture.PropData attribute is produced.
        if (p.picture.data.isEmpty())
            return out;
        QByteArray data;
        const QByteArray cls = p.picture.graphicClass.isEmpty() ? QByteArray("TPNGObject")
                                                                : p.picture.graphicClass.toLatin1();
        // The layout is one length byte, the class name, then the image, which is the same prefix
        // that decodePictureData skips. For example, the 10-character default name gives a first
        // byte of 10.
        data.append(char(cls.size()));
        data.append(cls);
        data.append(p.picture.data);
        PropValue v;
        v.type = PropValue::Type::Binary;
        v.bytes = data;
        out.append(
            {QStringLiteral("Picture.PropData"), encodePropData({{QStringLiteral("Data"), {v}}})});
    }
    return out;
}

} // namespace orv::reports
