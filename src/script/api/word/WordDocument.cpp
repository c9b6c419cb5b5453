/*
 * Holds a .docx package as a list of named parts, with the main document part parsed into an XML
 * tree, and edits that tree by character position. units() flattens the body into one entry per
 * letter, tab, break, paragraph mark and table mark, and records the node and offset each entry
 * comes from. text() joins these entries into the story that all positions count in. pointAt()
 * turns a position into a place between two children of a paragraph by splitting text, runs and
 * wrappers. insertText and insertDocument insert at such a place, and replace edits w:t text
 * directly. toPackage() writes every part back, with the main part serialized from the tree.
 */
#include "script/api/word/WordDocument.h"

#include "core/ZipArchive.h"

#include <QRegularExpression>

#include <functional>

namespace orv::word {

namespace {

// Elements are matched by this namespace and their local name, so it does not matter which prefix
// the document uses.
const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Wrappers a run may sit in inside a paragraph; their content is part of the story.
bool isRunWrapper(const XmlNode& n) {
    // A run is collected or split only when it is directly in a paragraph or inside these
    // elements. A run nested in any other element is not part of the story.
    return n.kind == XmlNode::Kind::Element && n.ns == W &&
           (n.local == QLatin1String("hyperlink") || n.local == QLatin1String("ins") ||
            n.local == QLatin1String("smartTag") || n.local == QLatin1String("sdt") ||
            n.local == QLatin1String("sdtContent") || n.local == QLatin1String("fldSimple") ||
            n.local == QLatin1String("customXml"));
}

// Paragraph and run properties do not count as content. A split point with only w:pPr or w:rPr
// before it is treated as a start, so no empty run or wrapper is split off.
bool isContent(const XmlNode& n) {
    return !(n.is(W, "pPr") || n.is(W, "rPr"));
}

// The last run inside `n` (itself, or within a wrapper), or nullptr.
XmlNode* lastRunIn(XmlNode* n) {
    // Wrappers are searched from their last child backwards and recursively, so a wrapper inside a
    // wrapper still yields its innermost last run. Any other element gives nullptr.
    if (n->is(W, "r"))
        return n;
    if (!isRunWrapper(*n))
        return nullptr;
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
        if (XmlNode* r = lastRunIn(it->get()))
            return r;
    return nullptr;
}

// Works like lastRunIn but finds the first run in document order.
XmlNode* firstRunIn(XmlNode* n) {
    if (n->is(W, "r"))
        return n;
    if (!isRunWrapper(*n))
        return nullptr;
    for (const auto& c : n->children)
        if (XmlNode* r = firstRunIn(c.get()))
            return r;
    return nullptr;
}

// The text of a w:t element (its text children).
QString textOf(const XmlNode& t) {
    // Only text children are joined; any other child of the w:t is ignored.
    QString s;
    for (const auto& c : t.children)
        if (c->kind == XmlNode::Kind::Text)
            s += c->text;
    return s;
}

// All children are replaced by a single text node, or by none for empty text, so an emptied w:t
// stays in its run.
void setTextOf(XmlNode& t, const QString& text) {
    t.children.clear();
    if (!text.isEmpty())
        t.append(makeText(text));
    // Leading, trailing or doubled spaces get xml:space="preserve" so they survive when the text
    // is read back. The attribute is never removed here.
    if (text.startsWith(u' ') || text.endsWith(u' ') || text.contains(QLatin1String("  ")))
        t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
}

// Moves every child of `from` from `index` on to the end of `to`.
void moveChildren(XmlNode& from, qsizetype index, XmlNode& to) {
    // Taking repeatedly at the same index keeps the moved children in their order, and `from` ends
    // up with exactly `index` children.
    while (qsizetype(from.children.size()) > index)
        to.append(from.take(index));
}

// Removes pictures and embedded objects, which refer to parts of another package.
void stripEmbedded(XmlNode& n) {
    // The loop runs backwards so that taking a child does not shift the children still to be
    // visited. Any child that is kept is searched recursively.
    for (qsizetype i = qsizetype(n.children.size()) - 1; i >= 0; --i) {
        XmlNode& c = *n.children[size_t(i)];
        if (c.is(W, "drawing") || c.is(W, "pict") || c.is(W, "object"))
            n.take(i);
        else
            stripEmbedded(c);
    }
}

// The package parts for blank(): default types for .rels and .xml parts, plus an override that
// marks the main part as a document.
constexpr const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+"
    "xml\"/></Types>";
// This is the officeDocument relationship that fromPackage looks for, and it points at
// word/document.xml.
constexpr const char* kRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";
// A body holding one empty paragraph and the section properties for page size and margins.
constexpr const char* kBlankDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<w:body><w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" "
    "w:right=\"850\" w:bottom=\"1134\" w:left=\"1701\" w:header=\"708\" w:footer=\"708\" "
    "w:gutter=\"0\"/></w:sectPr></w:body></w:document>";

} // namespace

// One character of the main story and where it lives.
struct WordDocument::Unit {
    // The character this entry adds to the story: the letter of a w:t, 9 for a tab, 11 or 12 for a
    // break, 13 for a paragraph mark, 7 for the end of a table cell or row.
    QChar ch;
    XmlNode* para = nullptr; // the paragraph it belongs to (the one before, for table marks)
    XmlNode* node = nullptr; // w:t, w:tab, w:br, w:cr; nullptr for marks
    qsizetype offset = 0;    // in the w:t text
    bool virtualMark = false; // a table mark: no place of its own for insertions
};

// An insertion point between two children of a paragraph.
struct WordDocument::Point {
    // The paragraph that `index` counts in. splitParagraph moves it to the new paragraph.
    XmlNode* para = nullptr;
    // Insertion goes before the child at this index. An index equal to the child count means the
    // end of the paragraph.
    qsizetype index = 0;
    XmlNode* styleRun = nullptr; // whose formatting inserted text takes
};

// The main part's stored bytes stay empty, because toPackage always writes the parsed tree in
// their place.
std::unique_ptr<WordDocument> WordDocument::blank() {
    auto d = std::unique_ptr<WordDocument>(new WordDocument);
    d->parts_ = {{QStringLiteral("[Content_Types].xml"), QByteArray(kContentTypes)},
                 {QStringLiteral("_rels/.rels"), QByteArray(kRootRels)},
                 {QStringLiteral("word/document.xml"), QByteArray()}};
    d->mainPart_ = QStringLiteral("word/document.xml");
    QString error;
    d->document_.parse(kBlankDocument, &error);
    return d;
}

// Every zip entry is kept as a part in the order read, so toPackage writes back unchanged every
// part it does not edit. Only the main part is parsed.
std::unique_ptr<WordDocument> WordDocument::fromPackage(const QByteArray& bytes, QString* error) {
    const ZipReadResult zip = readZip(bytes);
    if (!zip.error.isEmpty()) {
        *error = zip.error;
        return nullptr;
    }
    auto d = std::unique_ptr<WordDocument>(new WordDocument);
    QByteArray rels;
    for (const ZipEntry& e : zip.entries) {
        d->parts_.append({e.name, e.data});
        if (e.name == QLatin1String("_rels/.rels"))
            rels = e.data;
    }
    // The main part is the target of the package's officeDocument relationship.
    static const QRegularExpression target(
        QStringLiteral("<Relationship[^>]*relationships/officeDocument\"[^>]*Target=\"/?([^\"]+)\"|"
                       "<Relationship[^>]*Target=\"/?([^\"]+)\"[^>]*relationships/officeDocument\""));
    // The two alternatives cover a Type attribute either before or after Target. A leading "/" is
    // dropped, so Target="/word/document.xml" gives word/document.xml.
    const auto m = target.match(QString::fromUtf8(rels));
    // Only the group of the matching alternative captures anything. When there is no rels part or
    // no such relationship, word/document.xml is assumed.
    d->mainPart_ = m.hasMatch() ? (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1))
                                : QStringLiteral("word/document.xml");
    QByteArray main;
    bool found = false;
    for (const auto& p : d->parts_)
        if (p.first == d->mainPart_) {
            main = p.second;
            found = true;
        }
    if (!found) {
        *error = QStringLiteral("The package has no main document part (%1)").arg(d->mainPart_);
        return nullptr;
    }
    QString why;
    // A part that parses but has no w:body under its root is also rejected, because prefix() and
    // the editing methods rely on the body being there.
    if (!d->document_.parse(main, &why) || !d->body()) {
        *error = QStringLiteral("The document part cannot be read: %1")
                     .arg(why.isEmpty() ? QStringLiteral("it has no body") : why);
        return nullptr;
    }
    return d;
}

QByteArray WordDocument::toPackage() const {
    QList<ZipEntry> entries;
    for (const auto& p : parts_) {
        QByteArray data = p.second;
        // The main part is always serialized from the tree, so edits reach the file. In
        // [Content_Types].xml the template main type is changed to the document one, so a package
        // opened from a template is saved as an ordinary document.
        if (p.first == mainPart_)
            data = document_.serialize();
        else if (p.first == QLatin1String("[Content_Types].xml"))
            data.replace("wordprocessingml.template.main+xml", "wordprocessingml.document.main+xml");
        entries.append({p.first, data});
    }
    return writeZip(entries);
}

XmlNode* WordDocument::body() const {
    // Returns nullptr when nothing was parsed or the root has no w:body.
    return document_.root ? document_.root->child(W, "body") : nullptr;
}

QString WordDocument::prefix() const {
    // The prefix is taken from the body's qualified name: "w:body" gives "w" and an unprefixed
    // body gives "". New elements and the w:type attribute are named with it, so they match the
    // document's spelling. A body is required.
    const QString name = body()->name;
    return name.contains(u':') ? name.section(u':', 0, 0) : QString();
}

// The list is rebuilt from the tree on every call, so code that has changed nodes must call it
// again before using positions.
std::vector<WordDocument::Unit> WordDocument::units() const {
    std::vector<Unit> out;
    // Collects the characters of one paragraph's runs, descending into run wrappers. Every
    // character gets `para` as its paragraph. Run children other than text, tab and break, such as
    // w:rPr, add nothing.
    std::function<void(XmlNode*, XmlNode*)> inline_ = [&](XmlNode* n, XmlNode* para) {
        for (const auto& c : n->children) {
            XmlNode* x = c.get();
            if (x->is(W, "r")) {
                for (const auto& rc : x->children) {
                    XmlNode* k = rc.get();
                    if (k->is(W, "t")) {
                        const QString t = textOf(*k);
                        for (qsizetype i = 0; i < t.size(); ++i)
                            out.push_back({t[i], para, k, i});
                    } else if (k->is(W, "tab")) {
                        out.push_back({QChar(9), para, k});
                    } else if (k->is(W, "br")) {
                        // A w:br of type "page" becomes 12, and any other break becomes 11. The
                        // attribute name is built with the body's prefix.
                        const bool page = k->attribute(prefix() + QStringLiteral(":type")) ==
                                          QLatin1String("page");
                        out.push_back({QChar(page ? 12 : 11), para, k});
                    } else if (k->is(W, "cr")) {
                        out.push_back({QChar(11), para, k});
                    }
                }
            } else if (isRunWrapper(*x)) {
                inline_(x, para);
            }
        }
    };
    // Walks block content. Each paragraph adds its characters and then a real paragraph mark.
    // Tables are walked cell by cell. Blocks inside sdt and customXml are entered as well.
    std::function<void(XmlNode*)> block = [&](XmlNode* n) {
        for (const auto& c : n->children) {
            XmlNode* x = c.get();
            if (x->is(W, "p")) {
                inline_(x, x);
                out.push_back({QChar(13), x});
            } else if (x->is(W, "tbl")) {
                for (const auto& row : x->children) {
                    if (!row->is(W, "tr"))
                        continue;
                    XmlNode* lastPara = nullptr;
                    for (const auto& cell : row->children) {
                        if (!cell->is(W, "tc"))
                            continue;
                        block(cell.get());
                        // A cell's end mark is attached to the paragraph of the last entry added,
                        // normally the cell's own last paragraph mark, so pointAt can step back
                        // from it to a real place.
                        lastPara = out.empty() ? nullptr : out.back().para;
                        out.push_back({QChar(7), lastPara, nullptr, 0, true});
                    }
                    // Each row ends with a virtual 13 and 7. For example, a one-cell row holding
                    // paragraph "x" yields x, 13, 7, 13, 7, and the last three of these are
                    // virtual.
                    out.push_back({QChar(13), lastPara, nullptr, 0, true});
                    out.push_back({QChar(7), lastPara, nullptr, 0, true});
                }
            } else if (x->is(W, "sdt") || x->is(W, "customXml")) {
                // An sdt's blocks are in its w:sdtContent, while a customXml's blocks are its own
                // children.
                block(x->is(W, "sdt") ? x->child(W, "sdtContent") : x);
            }
        }
    };
    // Without a body the story is empty.
    if (XmlNode* b = body())
        block(b);
    return out;
}

// Character i of this string is units()[i]. The positions of insertText, insertDocument and
// replace count in this string.
QString WordDocument::text() const {
    QString s;
    for (const Unit& u : units())
        s += u.ch;
    return s;
}

// Finds the insertion point before character `pos` and splits the runs (and wrappers such as
// hyperlinks) there, so the point lies between two children of the paragraph.
bool WordDocument::pointAt(qsizetype pos, Point* point, QString* error) {
    const std::vector<Unit> us = units();
    const qsizetype length = qsizetype(us.size());
    // An empty story has no paragraph to insert into, so every position is rejected. One past the
    // last character is allowed.
    if (pos < 0 || pos > length || length == 0) {
        *error = QStringLiteral("Value out of range: position %1 of a story of %2 characters")
                     .arg(pos)
                     .arg(length);
        return false;
    }
    if (pos == length)
        --pos; // the end of the story: before the final paragraph mark
    // Table marks have no place of their own. If a story ends in a table (…x, 13, 7, 13, 7), the
    // end position steps back over the three virtual marks to the last cell's real paragraph mark.
    while (pos > 0 && us[size_t(pos)].virtualMark)
        --pos;
    const Unit& u = us[size_t(pos)];
    XmlNode* para = u.para;
    if (!u.node) { // a paragraph mark: the end of the paragraph
        *point = {para, qsizetype(para->children.size()), nullptr};
    } else {
        // The node is always a direct child of a w:r, because units() takes w:t, w:tab, w:br and
        // w:cr only from a run's children.
        XmlNode* run = u.node->parent;
        qsizetype at = run->indexOf(u.node);
        // Inside a w:t the text is split. The clone keeps the element's attributes and takes the
        // tail, and `at` moves to the tail. At offset 0, or on a tab or break, the point lies
        // before the node itself.
        if (u.node->is(W, "t") && u.offset > 0) {
            const QString t = textOf(*u.node);
            auto tail = u.node->clone();
            setTextOf(*tail, t.mid(u.offset));
            setTextOf(*u.node, t.left(u.offset));
            run->insert(++at, std::move(tail));
        }
        // Split the run, then every wrapper up to the paragraph, at the point.
        XmlNode* node = run;
        qsizetype index = at;
        // Example: a paragraph has one run with w:t "ab", and pos is 1. The w:t becomes "a" and
        // "b" with `at` 1. The run has content before index 1, so a second run, with a copy of
        // w:rPr, takes "b" and goes right after the first. The point is that second run's index.
        while (node != para) {
            XmlNode* parent = node->parent;
            qsizetype mine = parent->indexOf(node);
            bool hasBefore = false;
            for (qsizetype i = 0; i < index; ++i)
                hasBefore = hasBefore || isContent(*node->children[size_t(i)]);
            // A node is split only when there is content both before and after the point.
            // Otherwise the point moves before the node (nothing before it) or after it (nothing
            // after it), so no empty half is created.
            if (index < qsizetype(node->children.size()) && hasBefore) {
                // The second half copies the name, namespace and attributes, so a split wrapper
                // such as a hyperlink keeps its attributes in both halves.
                auto second = makeElement(QString(), QString(), "");
                second->name = node->name;
                second->ns = node->ns;
                second->local = node->local;
                second->attributes = node->attributes;
                // A run also gets a copy of its properties so both halves look the same. A wrapper
                // gets only its attributes.
                if (node->is(W, "r"))
                    if (XmlNode* rPr = node->child(W, "rPr"))
                        second->append(rPr->clone());
                moveChildren(*node, index, *second);
                parent->insert(mine + 1, std::move(second));
                index = mine + 1;
            } else {
                index = hasBefore ? mine + 1 : mine;
            }
            node = parent;
        }
        *point = {para, index, nullptr};
    }
    // Inserted text looks like the text before it (or, at a paragraph's start, after it).
    for (qsizetype i = point->index - 1; i >= 0 && !point->styleRun; --i)
        point->styleRun = lastRunIn(para->children[size_t(i)].get());
    // The search goes forward only when no run was found before the point. With no run on either
    // side, styleRun stays nullptr and the inserted runs get no properties.
    for (qsizetype i = point->index; i < qsizetype(para->children.size()) && !point->styleRun; ++i)
        point->styleRun = firstRunIn(para->children[size_t(i)].get());
    return true;
}

// A new paragraph after the point's one with the same paragraph properties (a section break
// stays with the first part); the children after the point move into it.
XmlNode* WordDocument::splitParagraph(Point& point) {
    // The new paragraph copies the paragraph's attributes and its w:pPr, without any w:sectPr.
    XmlNode* para = point.para;
    auto next = makeElement(prefix(), W, "p");
    next->attributes = para->attributes;
    if (XmlNode* pPr = para->child(W, "pPr")) {
        auto copy = pPr->clone();
        for (qsizetype i = qsizetype(copy->children.size()) - 1; i >= 0; --i)
            if (copy->children[size_t(i)]->is(W, "sectPr"))
                copy->take(i);
        next->append(std::move(copy));
    }
    // `start` is 1 when a w:pPr was copied, so the point lands just after it. For example,
    // splitting [pPr, r1, r2] at index 2 gives [pPr, r1] and [pPr copy, r2], with the point at
    // index 1.
    const qsizetype start = qsizetype(next->children.size());
    moveChildren(*para, point.index, *next);
    XmlNode* parent = para->parent;
    // The new paragraph goes right after the original, in the same parent.
    XmlNode* raw = parent->insert(parent->indexOf(para) + 1, std::move(next));
    point.para = raw;
    point.index = start;
    return raw;
}

// Inserts `text` at the point as runs; paragraph breaks in it split the paragraph.
void WordDocument::insertPieces(Point& point, const QString& text) {
    QString normal = text;
    // CRLF and LF both become CR first, so "a\r\nb" and "a\nb" each give the pieces "a" and "b".
    // Every piece after the first starts a new paragraph.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(u'\n', u'\r');
    const QStringList pieces = normal.split(u'\r');
    const QString p = prefix();
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        if (k > 0)
            splitParagraph(point);
        const QString& piece = pieces[k];
        // An empty piece adds no run but still causes its split, so "a\r\r" puts two paragraph
        // breaks after "a".
        if (piece.isEmpty())
            continue;
        auto run = makeElement(p, W, "r");
        // Each new run copies the w:rPr of the point's style run, so inserted text keeps the
        // formatting next to it.
        if (point.styleRun)
            if (XmlNode* rPr = point.styleRun->child(W, "rPr"))
                run->append(rPr->clone());
        QString pending;
        // Consecutive plain characters are gathered into one w:t, and each tab or break closes it,
        // so "x\ty" becomes w:t x, w:tab, w:t y.
        auto flush = [&] {
            if (pending.isEmpty())
                return;
            auto t = makeElement(p, W, "t");
            setTextOf(*t, pending);
            run->append(std::move(t));
            pending.clear();
        };
        for (const QChar c : piece) {
            if (c == u'\t') {
                flush();
                run->append(makeElement(p, W, "tab"));
            } else if (c.unicode() == 11 || c.unicode() == 12) {
                flush();
                auto br = makeElement(p, W, "br");
                if (c.unicode() == 12)
                    br->setAttribute(p + QStringLiteral(":type"), QStringLiteral("page"));
                run->append(std::move(br));
            } else {
                pending += c;
            }
        }
        flush();
        // The index moves past each inserted run so later pieces follow it. After a split it
        // continues in the new paragraph.
        point.para->insert(point.index++, std::move(run));
    }
}

// A failed pointAt puts the reason in `error` and returns before anything in the tree is changed.
bool WordDocument::insertText(qsizetype pos, const QString& text, QString* error) {
    Point point;
    if (!pointAt(pos, &point, error))
        return false;
    insertPieces(point, text);
    return true;
}

// The point's paragraph is split in two. Clones of `other`'s top-level paragraphs and tables go in
// between, without pictures or objects. Its section properties and any other body children are not
// copied.
bool WordDocument::insertDocument(qsizetype pos, const WordDocument& other, QString* error) {
    Point point;
    if (!pointAt(pos, &point, error))
        return false;
    XmlNode* before = point.para;
    XmlNode* after = splitParagraph(point);
    XmlNode* parent = before->parent;
    qsizetype at = parent->indexOf(after);
    for (const auto& c : other.body()->children) {
        if (!(c->is(W, "p") || c->is(W, "tbl")))
            continue;
        auto copy = c->clone();
        stripEmbedded(*copy);
        parent->insert(at++, std::move(copy));
    }
    // The first inserted paragraph joins the text before the point ...
    XmlNode* first = parent->children[size_t(parent->indexOf(before) + 1)].get();
    if (first != after && first->is(W, "p")) {
        // Its children go to the end of `before`, skipping the first child when it has a w:pPr.
        // The emptied paragraph is then removed, so the joined paragraph keeps the properties of
        // the paragraph at the point.
        moveChildren(*first, first->child(W, "pPr") ? 1 : 0, *before);
        parent->take(parent->indexOf(first));
    }
    // ... and the text after it joins the last inserted one (or the text before, again).
    XmlNode* last = parent->children[size_t(parent->indexOf(after) - 1)].get();
    if (last->is(W, "p")) {
        moveChildren(*after, after->child(W, "pPr") ? 1 : 0, *last);
        parent->take(parent->indexOf(after));
    }
    return true;
}

// Returns how many matches were replaced. A negative `from` counts as the start.
int WordDocument::replace(const QString& find, const QString& with, bool all, qsizetype from,
                          qsizetype* endOfLast) {
    // An empty search string replaces nothing and leaves `endOfLast` as it was.
    if (find.isEmpty())
        return 0;
    int count = 0;
    qsizetype start = std::max<qsizetype>(from, 0);
    for (;;) {
        // The entries and the story are rebuilt after every replacement, because the edits change
        // the w:t texts and offsets that the previous list refers to.
        const std::vector<Unit> us = units();
        QString story;
        for (const Unit& u : us)
            story += u.ch;
        qsizetype hit = story.indexOf(find, start, Qt::CaseInsensitive);
        // Only text of one paragraph's text runs can be replaced in place.
        while (hit >= 0) {
            // A match is used only when every character in it comes from a w:t. A match across a
            // tab, break, paragraph mark or table mark is skipped, and the search goes on one
            // character later.
            bool plain = true;
            for (qsizetype i = hit; i < hit + find.size() && plain; ++i)
                plain = us[size_t(i)].node && us[size_t(i)].node->is(W, "t");
            if (plain)
                break;
            hit = story.indexOf(find, hit + 1, Qt::CaseInsensitive);
        }
        if (hit < 0)
            break;
        // The replacement goes where the match starts; the rest of the match is removed from
        // the runs it spans, back to front so offsets stay right.
        for (qsizetype i = hit + find.size() - 1; i > hit; --i) {
            const Unit& u = us[size_t(i)];
            QString t = textOf(*u.node);
            t.remove(u.offset, 1);
            setTextOf(*u.node, t);
        }
        // The replacement takes the place of the first matched character in its w:t, so it gets
        // that run's formatting even when the match spans several runs. Any w:t emptied by the
        // removals stays in place.
        const Unit& first = us[size_t(hit)];
        QString t = textOf(*first.node);
        t.replace(first.offset, 1, with);
        setTextOf(*first.node, t);
        ++count;
        // The search continues after the inserted text, so the replacement is never searched
        // again. Replacing "a" with "aa" in "aa" hits 0, then 2, and gives "aaaa" with a count of
        // 2.
        start = hit + with.size();
        // `endOfLast` gets the story position just after the last replacement.
        if (endOfLast)
            *endOfLast = start;
        if (!all)
            break;
    }
    return count;
}

} // namespace orv::word
