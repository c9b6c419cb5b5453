// Receiving mail: TIdPOP3 (one POP3 session) and the message it fills, TIdMessage with its
// addresses (TIdEMailAddressList, TIdEMailAddressItem) and parts (TIdMessageParts, TIdText,
// TIdAttachment).
//
// A message's objects (its address lists, parts and their texts) are views of one shared
// state, so they stay valid as long as the script holds them; loading another message into it
// (Retrieve, Clear) retires the old parts, and a retired part raises when used.
#include "script/api/ApiParts.h"
#include "script/api/DataClasses.h"
#include "script/api/MailClasses.h"
#include "script/api/NetSupport.h"

#include "core/rtl/RtlDateTime.h"
#include "net/MimeMessage.h"

#include <QSaveFile>

#include <memory>

namespace orv::scriptapi {

namespace {

// Each wrapper made from a message (the message itself, its address lists, addresses, parts
// collection and parts) holds this state through MailRef, so it lives until the last wrapper is
// released. body is created once by the constructor and afterwards only refilled, so a Body list
// the script already holds keeps showing the current text.
struct MailState {
    net::MailMessage msg;
    Value body;                    // TStringList of a single-part message's text
    std::vector<Value> partBodies; // per part: its TStringList (text parts) or nil
    int generation = 0;            // grows whenever the parts are replaced
};
using MailRef = std::shared_ptr<MailState>;

struct MessageObj {
    MailRef s;
};
struct PartsObj {
    MailRef s;
};
// index is the position in msg.parts and generation is the state's generation when the wrapper was
// made. part() compares the two, so a part taken at generation 3 raises once Clear or Retrieve has
// moved the state to 4.
struct PartObj {
    MailRef s;
    int index;
    int generation;
};
// list: 0 Recipients, 1 CCList, 2 BccList, 3 ReplyTo; -1 is the single From address.
struct AddressListObj {
    MailRef s;
    int list;
};
struct AddressObj {
    MailRef s;
    int list;
    int index;
};

// Any list number other than 1, 2 or 3 falls to recipients; the From address (-1) is handled by
// address() before it calls here.
QList<net::MailAddress>& addressList(MailState& s, int list) {
    switch (list) {
    case 1:
        return s.msg.ccList;
    case 2:
        return s.msg.bccList;
    case 3:
        return s.msg.replyTo;
    default:
        return s.msg.recipients;
    }
}

// The address is looked up again on every access, with the index checked against the list's
// current size. An item with index 2 therefore raises EListError after EMailAddresses or Clear has
// left the list with two or fewer entries. The From item ignores its index.
net::MailAddress& address(const AddressObj& a) {
    if (a.list < 0)
        return a.s->msg.from;
    QList<net::MailAddress>& l = addressList(*a.s, a.list);
    if (a.index < 0 || a.index >= l.size())
        script::raiseError("EListError",
                           QStringLiteral("List index out of bounds (%1)").arg(a.index));
    return l[a.index];
}

// Raises unless the wrapper's generation matches the state's and its index is still within parts;
// Items never stores a negative index.
const net::MimePart& part(const PartObj& p) {
    if (p.generation != p.s->generation || p.index >= p.s->msg.parts.size())
        script::raiseError("EAccessViolation", "The message part was freed with its message");
    return p.s->msg.parts.at(p.index);
}

// Goes through the script list's own Text property, so the TStringList splits the text into lines
// itself.
void setLines(const Value& list, const QString& text) {
    callMember(list, "Text", {str(text)});
}

// A nil list gives an empty text, since stringListLines yields no lines for nil.
QString linesOf(const Value& list) {
    return stringListLines(list).join(u'\n');
}

// Puts `m` into the state: the text into Body, each text part's text into its own list.
void load(const ScriptRegistry& r, MailState& s, net::MailMessage m) {
    s.msg = std::move(m);
    // The generation rises with the new message, retiring every part wrapper made before this
    // load.
    ++s.generation;
    setLines(s.body, s.msg.body);
    // partBodies is rebuilt with the same length and order as msg.parts, so bodyOf can index it by
    // a part's index; non-text parts keep a nil entry.
    s.partBodies.clear();
    for (const net::MimePart& p : s.msg.parts) {
        Value lines;
        if (p.kind == net::MimePart::Text) {
            lines = newStringList(r);
            setLines(lines, p.text);
        }
        s.partBodies.push_back(lines);
    }
}

// Each header becomes one "Name: value" line with its value decoded, in header order. A new list
// is built on every read, so edits the script makes to it never reach the message.
Value headerLines(const ScriptRegistry& r, const net::HeaderList& headers) {
    QStringList lines;
    for (const auto& [name, value] : headers)
        lines << QString::fromLatin1(name) + QStringLiteral(": ") + net::decodeHeaderText(value);
    Value list = newStringList(r);
    setLines(list, lines.join(u'\n'));
    return list;
}

void registerAddresses(ScriptRegistry& r) {
    const ScriptRegistry* reg = &r;
    ScriptClass& item = r.addClass("TIdEMailAddressItem", "TCollectionItem");
    // Registers one string property of TIdEMailAddressItem; a null setter makes it read-only, as
    // for User and Domain.
    auto text = [&item](const char* name, QString (*get)(const net::MailAddress&),
                        void (*set)(net::MailAddress&, const QString&)) {
        script::NativeFn setter;
        if (set)
            setter = [set](NativeCall& c) {
                set(address(*c.instance<AddressObj>()), toString(newValue(c)));
                return Value();
            };
        item.property(
            name, "string",
            [get](NativeCall& c) { return str(get(address(*c.instance<AddressObj>()))); }, setter);
    };
    // Address trims what it is given, Name is stored as given, and Text parses a full address
    // text, replacing both the address and the name.
    text(
        "Address", [](const net::MailAddress& a) { return a.address; },
        [](net::MailAddress& a, const QString& v) { a.address = v.trimmed(); });
    text(
        "Name", [](const net::MailAddress& a) { return a.name; },
        [](net::MailAddress& a, const QString& v) { a.name = v; });
    text(
        "Text", [](const net::MailAddress& a) { return a.text(); },
        [](net::MailAddress& a, const QString& v) { a = net::parseAddress(v); });
    text(
        "User", [](const net::MailAddress& a) { return a.user(); }, nullptr);
    text(
        "Domain", [](const net::MailAddress& a) { return a.domain(); }, nullptr);

    ScriptClass& list = r.addClass("TIdEMailAddressList", "TOwnedCollection");
    // Resolves the wrapper's list from the shared state on each call, so Count and EMailAddresses
    // see the message as it is now.
    auto entries = [](NativeCall& c) -> QList<net::MailAddress>& {
        const AddressListObj& l = *c.instance<AddressListObj>();
        return addressList(*l.s, l.list);
    };
    list.property("Count", "Integer", [entries](NativeCall& c) { return num(entries(c).size()); });
    list.indexedProperty(
        "Items", "Index: Integer", "TIdEMailAddressItem",
        [reg](NativeCall& c) {
            const AddressListObj& l = *c.instance<AddressListObj>();
            AddressObj a{l.s, l.list, int(I(c, 0))};
            // Used only as a bounds check; the new item stores the list and index, not the
            // address, and resolves them again on each use.
            address(a); // raises for an index out of range
            return reg->findClass("TIdEMailAddressItem")->wrapOwned(new AddressObj(a));
        },
        {}, true);
    list.property(
        "EMailAddresses", "string",
        [entries](NativeCall& c) {
            QStringList out;
            for (const net::MailAddress& a : entries(c))
                out << a.address;
            return str(out.join(QStringLiteral(", ")));
        },
        [entries](NativeCall& c) {
            // Replaces the whole list with the parsed addresses; items already handed out with
            // indexes past the new count then raise.
            entries(c) = net::parseAddressList(toString(newValue(c)));
            return Value();
        });
}

void registerParts(ScriptRegistry& r) {
    const ScriptRegistry* reg = &r;
    ScriptClass& base = r.addClass("TIdMessagePart", "TCollectionItem");
    // Adds a read-only string property to TIdMessagePart, which TIdText and TIdAttachment inherit.
    auto field = [&base](const char* name, QString (*get)(const net::MimePart&)) {
        base.property(name, "string",
                      [get](NativeCall& c) { return str(get(part(*c.instance<PartObj>()))); });
    };
    field("ContentType", [](const net::MimePart& p) { return QString::fromLatin1(p.contentType); });
    field("CharSet", [](const net::MimePart& p) { return p.charSet; });
    field("ContentTransfer",
          [](const net::MimePart& p) { return QString::fromLatin1(p.contentTransfer); });
    field("FileName", [](const net::MimePart& p) { return p.fileName; });
    base.property("Headers", "TStrings", [reg](NativeCall& c) {
        return headerLines(*reg, part(*c.instance<PartObj>()).headers);
    });

    ScriptClass& text = r.addClass("TIdText", "TIdMessagePart");
    auto bodyOf = [](NativeCall& c) -> Value& {
        const PartObj& p = *c.instance<PartObj>();
        // Called only so that a retired part raises; the returned list is then taken from
        // partBodies by the part's index.
        part(p);
        return p.s->partBodies[size_t(p.index)];
    };
    text.property(
        "Body", "TStrings", [bodyOf](NativeCall& c) { return bodyOf(c); },
        [bodyOf](NativeCall& c) {
            // Copies the lines into the part's existing list instead of replacing it, so earlier
            // Body values the script holds stay current.
            setLines(bodyOf(c), linesOf(newValue(c)));
            return Value();
        });

    ScriptClass& file = r.addClass("TIdAttachment", "TIdMessagePart");
    file.method("procedure SaveToFile(const FileName: string)", [](NativeCall& c) {
        const net::MimePart& p = part(*c.instance<PartObj>());
        QSaveFile out(S(c, 0));
        // QSaveFile replaces the target only on commit. A failed open, a short write or a failed
        // commit all raise EFCreateError with the file's error text.
        if (!out.open(QIODevice::WriteOnly) || out.write(p.data) != p.data.size() || !out.commit())
            script::raiseError(
                "EFCreateError",
                QStringLiteral("Cannot create file \"%1\". %2").arg(S(c, 0), out.errorString()));
        return Value();
    });

    ScriptClass& parts = r.addClass("TIdMessageParts", "TOwnedCollection");
    parts.property("Count", "Integer",
                   [](NativeCall& c) { return num(c.instance<PartsObj>()->s->msg.parts.size()); });
    parts.indexedProperty(
        "Items", "Index: Integer", "TIdMessagePart",
        [reg](NativeCall& c) {
            const MailRef& s = c.instance<PartsObj>()->s;
            const std::int64_t i = I(c, 0);
            // Each read checks the index against the current parts and wraps a new PartObj stamped
            // with the current generation.
            if (i < 0 || i >= s->msg.parts.size())
                script::raiseError("EListError",
                                   QStringLiteral("List index out of bounds (%1)").arg(i));
            // Text parts are wrapped as TIdText and every other kind as TIdAttachment, so only
            // text parts expose Body and only others expose SaveToFile.
            const bool isText = s->msg.parts.at(i).kind == net::MimePart::Text;
            return reg->findClass(isText ? "TIdText" : "TIdAttachment")
                ->wrapOwned(new PartObj{s, int(i), s->generation});
        },
        {}, true);
}

MailState& mail(const NativeCall& c) {
    return *c.instance<MessageObj>()->s;
}

void registerMessage(ScriptRegistry& r) {
    const ScriptRegistry* reg = &r;
    r.addClass("TIdBaseComponent", "TComponent");
    ScriptClass& m = r.addClass("TIdMessage", "TIdBaseComponent");
    m.constructor("constructor Create(AOwner: TComponent)", [reg](NativeCall& c) {
        auto s = std::make_shared<MailState>();
        s->body = newStringList(*reg);
        return c.cls->wrapOwned(new MessageObj{s});
    });
    m.method("procedure Destroy", [](NativeCall& c) {
        c.self->destroy();
        return Value();
    });
    // Loading an empty message empties Body and the address lists and retires every part wrapper
    // made so far.
    m.method("procedure Clear", [reg](NativeCall& c) {
        load(*reg, mail(c), net::MailMessage{});
        return Value();
    });
    // Each read makes a new collection view over the same state, so it always reflects whichever
    // message was loaded last.
    m.property("MessageParts", "TIdMessageParts", [reg](NativeCall& c) {
        return reg->findClass("TIdMessageParts")
            ->wrapOwned(new PartsObj{c.instance<MessageObj>()->s});
    });
    m.property(
        "Body", "TStrings", [](NativeCall& c) { return mail(c).body; },
        [](NativeCall& c) {
            setLines(mail(c).body, linesOf(newValue(c)));
            return Value();
        });
    m.property("Headers", "TStrings",
               [reg](NativeCall& c) { return headerLines(*reg, mail(c).msg.headers); });
    // From uses list -1, which address() maps to msg.from; the index 0 is not read for it.
    m.property("From", "TIdEMailAddressItem", [reg](NativeCall& c) {
        return reg->findClass("TIdEMailAddressItem")
            ->wrapOwned(new AddressObj{c.instance<MessageObj>()->s, -1, 0});
    });
    const std::pair<const char*, int> lists[] = {
        {"Recipients", 0}, {"CCList", 1}, {"BccList", 2}, {"ReplyTo", 3}};
    for (const auto& [name, index] : lists)
        m.property(name, "TIdEMailAddressList", [reg, index = index](NativeCall& c) {
            return reg->findClass("TIdEMailAddressList")
                ->wrapOwned(new AddressListObj{c.instance<MessageObj>()->s, index});
        });
    // The member pointer lets one getter and setter pair serve each QString field of MailMessage.
    auto text = [&m](const char* name, QString net::MailMessage::*field) {
        m.property(
            name, "string", [field](NativeCall& c) { return str(mail(c).msg.*field); },
            [field](NativeCall& c) {
                mail(c).msg.*field = toString(newValue(c));
                return Value();
            });
    };
    text("Subject", &net::MailMessage::subject);
    text("CharSet", &net::MailMessage::charSet);
    text("MsgId", &net::MailMessage::msgId);
    m.property(
        "ContentType", "string",
        [](NativeCall& c) { return str(QString::fromLatin1(mail(c).msg.contentType)); },
        [](NativeCall& c) {
            // toLatin1 turns characters outside Latin-1 into '?' in the stored content type.
            mail(c).msg.contentType = toString(newValue(c)).toLatin1();
            return Value();
        });
    m.property(
        "Date", "TDateTime",
        [](NativeCall& c) {
            // An invalid date, as after Clear, reads as 0.0; a valid one is converted to local
            // time before becoming a TDateTime.
            const QDateTime d = mail(c).msg.date;
            return flt(d.isValid() ? rtl::FromQDateTime(d.toLocalTime()) : 0.0);
        },
        [](NativeCall& c) {
            mail(c).msg.date = rtl::ToQDateTime(toFloat(newValue(c)));
            return Value();
        });
}

} // namespace

// Checks for a nil or freed object, then that its class is TIdMessage or a descendant, before
// parsing raw into the shared state through load.
void loadMessage(const ScriptRegistry& r, const Value& message, const QByteArray& raw) {
    ObjBox* box = script::toObject(message);
    if (!box || !box->instance())
        script::raiseError("EAccessViolation", "Access violation: the message is nil");
    if (!box->scriptClass()->inheritsFrom(r.findClass("TIdMessage")))
        script::raiseError("EInvalidCast", "Invalid class typecast: not a TIdMessage");
    load(r, *static_cast<MessageObj*>(box->instance())->s, net::parseMail(raw));
}

// Classes are added parents first: the collection bases before the address and part classes that
// name them, and the part and address classes before TIdMessage, whose properties look them up by
// name.
void installMailClasses(ScriptRegistry& r) {
    registerNetworkErrorClasses();
    r.addClass("TCollection", "TPersistent");
    r.addClass("TOwnedCollection", "TCollection");
    r.addClass("TCollectionItem", "TPersistent");
    registerAddresses(r);
    registerParts(r);
    registerMessage(r);
    registerPop3(r);
}

} // namespace orv::scriptapi
