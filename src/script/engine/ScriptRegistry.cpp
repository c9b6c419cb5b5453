/*
 * Backs the registry's vocabulary: declaration texts are parsed into signatures by the script
 * parser, classes hold their members in upper-cased tables, and each lookup walks a chain (a
 * class's ancestors or a registry's parents) until the nearest match. A Declaration keeps its text
 * and reads only the name at once; the full signature is parsed the first time sig() is called and
 * shared by the copies made when members are added. Defaults in declarations may only be literal
 * constants, which constantDefault turns into values.
 */
#include "script/engine/ScriptRegistry.h"

#include "script/engine/Parser.h"

namespace orv::script {

namespace {

// Value of a default in a declaration text: literals, True/False/nil, negative numbers.
Value constantDefault(const AstNode& n) {
    // Accepts literals, the words True, False and Null, nil, and a minus sign in front of any of
    // these; anything else falls through to the CompileError at the node's position.
    switch (n.kind) {
    case Ast::IntLit:
        return Value::fromInt(n.num);
    case Ast::FloatLit:
        return Value::fromFloat(n.fnum);
    case Ast::StrLit:
        return Value::fromString(n.text);
    case Ast::NilLit:
        return Value::nil();
    case Ast::Ident:
        if (n.text.compare("True", Qt::CaseInsensitive) == 0)
            return Value::fromBool(true);
        if (n.text.compare("False", Qt::CaseInsensitive) == 0)
            return Value::fromBool(false);
        if (n.text.compare("Null", Qt::CaseInsensitive) == 0)
            return Value::null();
        break;
    case Ast::Unary:
        if (n.flags == int(Tok::Minus)) {
            Value v = constantDefault(n.kid(0));
            // Negation recurses, so "-5" gives the integer -5 and "-1.5" the float -1.5.
            return v.isInt() ? Value::fromInt(-v.rawInt()) : Value::fromFloat(-v.rawFloat());
        }
        break;
    default:
        break;
    }
    throw CompileError{"Default value must be a constant", n.pos};
}

QString typeText(const AstNode& t, bool* openArray) {
    // An open array parameter reports the type "array" and sets the flag; an absent type gives an
    // empty name (untyped parameter, or no result for a procedure).
    if (t.kind == Ast::ArrayType) {
        *openArray = true;
        return "array";
    }
    return t.isNone() ? QString() : t.text;
}

} // namespace

int RoutineSig::required() const {
    // Counts parameters without defaults; e.g. "(A: Integer; B: Integer = 0)" gives 1.
    int n = 0;
    for (const Param& p : params)
        if (!p.hasDefault)
            ++n;
    return n;
}

RoutineSig parseRoutineDeclaration(const QString& text) {
    QStringList files;
    // The declaration parser gets an empty file table and no loader, since a declaration text has
    // no units or includes.
    Parser parser(&files, {});
    AstPtr r = parser.parseDeclaration(text);
    RoutineSig sig;
    sig.name = r->text;
    for (const auto& p : r->kid(0).kids) {
        RoutineSig::Param prm;
        prm.name = p->text;
        // Bit 1 of a parameter node's flags marks var, bit 2 marks const.
        prm.byRef = p->flags & 1;
        prm.isConst = p->flags & 2;
        prm.typeName = typeText(p->kid(0), &prm.openArray);
        if (!p->kid(1).isNone()) {
            prm.hasDefault = true;
            prm.defaultValue = constantDefault(p->kid(1));
        }
        sig.params.push_back(prm);
    }
    bool dummy = false;
    sig.resultType = typeText(r->kid(1), &dummy);
    return sig;
}

void* NativeCall::deadInstance() const {
    // Both paths raise, so callers of liveInstance never get a null instance: a nil self and a
    // freed instance only differ in the message.
    if (!self)
        raiseError("EAccessViolation", "Access violation: object is nil");
    raiseError("EAccessViolation",
               "Access violation: object of class " + self->scriptClass()->name() + " was freed");
}

namespace {

// The routine name in a declaration text: the word after the leading keyword, or the member
// name of "TClass.Member"; empty when the text does not start that way.
QString declaredName(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto blanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    auto word = [&] {
        const qsizetype start = i;
        while (i < n && (text[i].isLetterOrNumber() || text[i] == u'_'))
            ++i;
        return text.mid(start, i - start);
    };
    // E.g. "function TList.IndexOf(X: Integer): Integer": the first word "function" is skipped,
    // "TList" is read, the dot makes the second word "IndexOf" the name. Text that does not start
    // with a word gives "".
    blanks();
    word(); // procedure, function or constructor
    blanks();
    QString name = word();
    blanks();
    if (i < n && text[i] == u'.') {
        ++i;
        blanks();
        name = word();
    }
    return name;
}

} // namespace

Declaration::Declaration(QString text, QString resultType)
    : text_(std::move(text)), resultType_(std::move(resultType)), name_(declaredName(text_)) {
#ifndef QT_NO_DEBUG
    // Debug builds parse at once and check that the quick name reading agrees with the parser.
    Q_ASSERT(sig().name == name_);
#endif
    if (name_.isEmpty())
        sig(); // not a declaration: fail now, where the host registers it
}

const RoutineSig& Declaration::sig() const {
    static const RoutineSig none;
    // Parsed once; the cached signature is shared by every copy of this Declaration. Empty text
    // returns the empty static signature and is never parsed.
    if (!sig_ && !text_.isEmpty()) {
        RoutineSig s = parseRoutineDeclaration(text_);
        if (!resultType_.isEmpty())
            s.resultType = resultType_;
        sig_ = std::make_shared<const RoutineSig>(std::move(s));
    }
    return sig_ ? *sig_ : none;
}

ScriptClass::ScriptClass(QString name, const ScriptClass* parent)
    : name_(std::move(name)), parent_(parent) {
    // Both types point back at this class object, which the registry keeps behind a shared_ptr.
    type_.kind = TKind::Class;
    type_.name = name_;
    type_.cls = this;
    refType_.kind = TKind::ClassRef;
    refType_.name = "class of " + name_;
    refType_.cls = this;
}

bool ScriptClass::inheritsFrom(const ScriptClass* other) const {
    // Starts with the class itself, so a class counts as inheriting from itself.
    for (const ScriptClass* c = this; c; c = c->parent_)
        if (c == other)
            return true;
    return false;
}

ClassMember& ScriptClass::add(ClassMember m) {
    m.owner = this;
    auto ptr = std::make_shared<ClassMember>(std::move(m));
    // Keys are upper-cased; a member with the same name as an earlier one of this class replaces
    // it, and of several default properties the last one registered wins.
    members_.insert(ptr->name.toUpper(), ptr);
    if (ptr->isDefault)
        default_ = ptr.get();
    return *ptr;
}

ScriptClass& ScriptClass::method(const QString& decl, NativeFn fn) {
    ClassMember m;
    m.kind = ClassMember::Method;
    m.decl = Declaration(decl);
    m.name = m.decl.name();
    m.call = std::move(fn);
    add(std::move(m));
    return *this;
}

ScriptClass& ScriptClass::constructor(const QString& decl, NativeFn fn) {
    ClassMember m;
    m.kind = ClassMember::Constructor;
    // The declared result is replaced by the class name, so a constructor's call has the class as
    // its type.
    m.decl = Declaration(decl, name_);
    m.name = m.decl.name();
    m.call = std::move(fn);
    add(std::move(m));
    return *this;
}

ScriptClass& ScriptClass::property(const QString& name, const QString& typeName, NativeFn get,
                                   NativeFn set) {
    ClassMember m;
    m.kind = ClassMember::Property;
    m.name = name;
    m.typeName = typeName;
    m.get = std::move(get);
    m.set = std::move(set);
    add(std::move(m));
    return *this;
}

ScriptClass& ScriptClass::indexedProperty(const QString& name, const QString& indexDecl,
                                          const QString& typeName, NativeFn get, NativeFn set,
                                          bool isDefault) {
    ClassMember m;
    m.kind = ClassMember::IndexedProperty;
    m.name = name;
    // The index list becomes a procedure's parameters so it parses like any routine; e.g.
    // "procedure Items(Index: Integer)".
    m.decl = Declaration("procedure " + name + "(" + indexDecl + ")");
    m.typeName = typeName;
    m.get = std::move(get);
    m.set = std::move(set);
    m.isDefault = isDefault;
    add(std::move(m));
    return *this;
}

ScriptClass& ScriptClass::event(const QString& name, NativeFn set, NativeFn get) {
    ClassMember m;
    m.kind = ClassMember::Event;
    m.name = name;
    // The typed value of an event is the name of the routine assigned to it.
    m.typeName = "String";
    m.set = std::move(set);
    m.get = std::move(get);
    add(std::move(m));
    return *this;
}

const ClassMember* ScriptClass::findMember(const QString& name) const {
    const QString key = name.toUpper();
    // The nearest class wins, so a member of a descendant hides an ancestor's member of the same
    // name.
    for (const ScriptClass* c = this; c; c = c->parent_) {
        auto it = c->members_.constFind(key);
        if (it != c->members_.constEnd())
            return it->get();
    }
    return nullptr;
}

const ClassMember* ScriptClass::defaultProperty() const {
    for (const ScriptClass* c = this; c; c = c->parent_)
        if (c->default_)
            return c->default_;
    return nullptr;
}

Value ScriptClass::wrap(void* instance, void (*deleter)(void*), bool owned) const {
    // A null instance becomes nil rather than a box; each call otherwise makes a new box.
    if (!instance)
        return Value::nil();
    return Value::fromObject(new ObjBox(this, instance, deleter, owned));
}

ScriptRegistry::ScriptRegistry(const ScriptRegistry* parent) : parent_(parent) {}
ScriptRegistry::~ScriptRegistry() = default;

ScriptClass& ScriptRegistry::addClass(const QString& name, const QString& parentName) {
    const QString key = name.toUpper();
    // Only this registry is checked: the existing class is returned unchanged and `parentName` is
    // ignored. A name known only to a parent registry gets a new class here that hides the
    // parent's.
    if (auto it = classes_.constFind(key); it != classes_.constEnd())
        return **it;
    const ScriptClass* parent = parentName.isEmpty() ? nullptr : findClass(parentName);
    Q_ASSERT_X(parentName.isEmpty() || parent, "addClass", "unknown parent class");
    auto cls = std::make_shared<ScriptClass>(name, parent);
    classes_.insert(key, cls);
    return *cls;
}

void ScriptRegistry::addFunction(const QString& decl, NativeFn fn) {
    auto f = std::make_shared<Function>();
    f->decl = Declaration(decl);
    f->fn = std::move(fn);
    // A later function with the same name replaces the earlier one in this registry.
    functions_.insert(f->decl.name().toUpper(), f);
}

void ScriptRegistry::addConstant(const QString& name, const Value& value, const QString& typeName) {
    constants_.insert(name.toUpper(), Constant{value, typeName});
}

void ScriptRegistry::addEnum(const QString& typeName, const QStringList& members) {
    auto t = std::make_shared<Type>();
    t->kind = TKind::Enum;
    t->name = typeName;
    types_.insert(typeName.toUpper(), t);
    // Members get consecutive values; e.g. ["mrNone", "mrOk"] gives 0 and 1, typed as the enum.
    for (int i = 0; i < members.size(); ++i)
        addConstant(members[i], Value::fromInt(i), typeName);
}

void ScriptRegistry::addSet(const QString& typeName, const QStringList& members) {
    addTypeAlias(typeName, "Integer");
    for (int i = 0; i < members.size(); ++i)
        addConstant(members[i], Value::fromInt(std::int64_t(1) << i), "Integer");
}

void ScriptRegistry::addTypeAlias(const QString& name, const QString& existingType) {
    const Type* t = findType(existingType);
    Q_ASSERT_X(t, "addTypeAlias", "unknown type");
    // The alias is a copy of the existing type, so later changes to either are not shared.
    auto copy = std::make_shared<Type>(*t);
    types_.insert(name.toUpper(), copy);
}

void ScriptRegistry::addVariable(const QString& name, const QString& typeName, const Value& value) {
    auto v = std::make_shared<Variable>();
    v->typeName = typeName;
    v->value = value;
    variables_.insert(name.toUpper(), v);
}

const ScriptClass* ScriptRegistry::findClass(const QString& name) const {
    const QString key = name.toUpper();
    for (const ScriptRegistry* r = this; r; r = r->parent_)
        if (auto it = r->classes_.constFind(key); it != r->classes_.constEnd())
            return it->get();
    return nullptr;
}

const ScriptRegistry::Function* ScriptRegistry::findFunction(const QString& name) const {
    const QString key = name.toUpper();
    for (const ScriptRegistry* r = this; r; r = r->parent_)
        if (auto it = r->functions_.constFind(key); it != r->functions_.constEnd())
            return it->get();
    return nullptr;
}

const ScriptRegistry::Constant* ScriptRegistry::findConstant(const QString& name) const {
    const QString key = name.toUpper();
    for (const ScriptRegistry* r = this; r; r = r->parent_)
        if (auto it = r->constants_.constFind(key); it != r->constants_.constEnd())
            return &*it;
    return nullptr;
}

ScriptRegistry::Variable* ScriptRegistry::findVariable(const QString& name) const {
    const QString key = name.toUpper();
    for (const ScriptRegistry* r = this; r; r = r->parent_)
        if (auto it = r->variables_.constFind(key); it != r->variables_.constEnd())
            return it->get();
    return nullptr;
}

const Type* ScriptRegistry::findType(const QString& name) const {
    // Built-in types are checked first, so no registered type or class can hide them; within each
    // registry a type is found before a class of the same name.
    if (const Type* b = builtinType(name))
        return b;
    const QString key = name.toUpper();
    for (const ScriptRegistry* r = this; r; r = r->parent_) {
        if (auto it = r->types_.constFind(key); it != r->types_.constEnd())
            return it->get();
        if (auto it = r->classes_.constFind(key); it != r->classes_.constEnd())
            return (*it)->type();
    }
    return nullptr;
}

} // namespace orv::script
