// Script values: a 16-byte tagged union used for every variable, argument and result.
//
// Layout: `kind_` says which member of the union is live.
//   Empty  - Unassigned; acts as 0 / '' in arithmetic          (no payload)
//   Null   - SQL-style missing value; propagates through maths  (no payload)
//   Int    - 64-bit integer (Integer variables wrap to 32 bits on store)  i_
//   Float  - double (also TDateTime)                           f_
//   Bool   - Boolean                                           b_
//   Str    - string; heap_ is a StrObj, or nullptr for ''      heap_
//   Array  - ArrObj (copy on write, so arrays behave as values) heap_
//   Object - ObjBox, or nullptr for nil                        heap_
// Heap payloads are reference counted without atomics: the interpreter runs on one thread.
#pragma once

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace orv::script {

class ScriptClass;

// Base of every reference-counted payload. Not copyable; owned through Value.
struct HeapObj {
    HeapObj() = default;
    HeapObj(const HeapObj&) = delete;
    HeapObj& operator=(const HeapObj&) = delete;
    virtual ~HeapObj() = default;
    int refs = 0;
};

struct StrObj final : HeapObj {
    explicit StrObj(QString text) : s(std::move(text)) {}
    QString s;
};

// A host or library object as the script sees it. The box outlives the instance: `Free`
// destroys the instance and clears `instance`, so a stale reference raises instead of
// touching freed memory. When the last reference to a box that owns its instance goes,
// the instance is destroyed too, so objects a script forgets to free do not leak.
class ObjBox : public HeapObj {
public:
    ObjBox(const ScriptClass* cls, void* instance, void (*deleter)(void*), bool owned)
        : cls_(cls), instance_(instance), deleter_(deleter), owned_(owned) {}
    ~ObjBox() override;
    const ScriptClass* scriptClass() const { return cls_; }
    // The instance, or nullptr once freed (or when the host says it is gone).
    virtual void* instance() const { return instance_; }
    // Destroys the instance when the box may (owned or forced); afterwards instance() is null.
    void destroy();
    void setOwned(bool owned) { owned_ = owned; }
    bool owned() const { return owned_; }

protected:
    const ScriptClass* cls_;
    void* instance_;
    void (*deleter_)(void*);
    bool owned_;
};

struct ArrObj;

class Value {
public:
    enum Kind : std::uint8_t { Empty, Null, Int, Float, Bool, Str, Array, Object };

    Value() : kind_(Empty), i_(0) {}
    Value(const Value& o) : kind_(o.kind_), i_(o.i_) { retain(); }
    Value(Value&& o) noexcept : kind_(o.kind_), i_(o.i_) {
        o.kind_ = Empty;
        o.i_ = 0;
    }
    Value& operator=(const Value& o) {
        if (this != &o) {
            Value tmp(o);
            swap(tmp);
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        Value tmp(std::move(o));
        swap(tmp);
        return *this;
    }
    ~Value() { release(); }

    static Value null() { return Value(Null); }
    static Value fromInt(std::int64_t v) {
        Value r(Int);
        r.i_ = v;
        return r;
    }
    static Value fromFloat(double v) {
        Value r(Float);
        r.f_ = v;
        return r;
    }
    static Value fromBool(bool v) {
        Value r(Bool);
        r.i_ = 0;
        r.b_ = v;
        return r;
    }
    static Value fromString(const QString& s);
    static Value fromString(QString&& s);
    static Value fromObject(ObjBox* box); // nullptr gives nil
    static Value nil() { return fromObject(nullptr); }
    static Value fromArray(ArrObj* arr);

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Empty; }
    bool isNull() const { return kind_ == Null; }
    bool isInt() const { return kind_ == Int; }
    bool isFloat() const { return kind_ == Float; }
    bool isNumber() const { return kind_ == Int || kind_ == Float; }
    bool isBool() const { return kind_ == Bool; }
    bool isString() const { return kind_ == Str; }
    bool isArray() const { return kind_ == Array; }
    bool isObject() const { return kind_ == Object; }

    // Raw accessors: only valid for the matching kind (checked in debug builds).
    std::int64_t rawInt() const { return i_; }
    double rawFloat() const { return f_; }
    bool rawBool() const { return b_; }
    ObjBox* rawObject() const { return static_cast<ObjBox*>(heap_); }
    ArrObj* rawArray() const;
    const QString& rawString() const {
        Q_ASSERT(kind_ == Str);
        return heap_ ? static_cast<const StrObj*>(heap_)->s : emptyString();
    }

    // In-place setters for typed slots: keep the kind, skip the refcount dance.
    void setIntFast(std::int64_t v) {
        if (kind_ >= Str)
            release();
        kind_ = Int;
        i_ = v;
    }
    // Back to Empty, releasing any payload.
    void clear() {
        release();
        kind_ = Empty;
    }
    void setFloatFast(double v) {
        if (kind_ >= Str)
            release();
        kind_ = Float;
        f_ = v;
    }

    // Copies `o` into this value, which must be Empty (a fresh frame slot): nothing to release.
    void initFrom(const Value& o) {
        Q_ASSERT(kind_ == Empty);
        kind_ = o.kind_;
        i_ = o.i_;
        retain();
    }
    // True when both hold the same heap payload (string, array or object).
    bool sharesPayloadWith(const Value& o) const {
        return kind_ >= Str && kind_ == o.kind_ && heap_ && heap_ == o.heap_;
    }
    // References to the heap payload (0 for values without one).
    int payloadRefs() const { return kind_ >= Str && heap_ ? heap_->refs : 0; }

    // Array storage made unique (copy on write) for mutation; the value must be an array.
    ArrObj* mutableArray();
    ArrObj* unshareArray(); // mutableArray's copy for a shared array
    // String made unique for in-place editing; the value becomes a string.
    QString& mutableString();

    void swap(Value& o) noexcept {
        std::swap(kind_, o.kind_);
        std::swap(i_, o.i_);
    }

private:
    explicit Value(Kind k) : kind_(k), i_(0) {}
    void retain() const {
        if (kind_ >= Str && heap_)
            ++heap_->refs;
    }
    void release() {
        if (kind_ >= Str && heap_ && --heap_->refs == 0)
            destroyHeap();
        i_ = 0;
    }
    void destroyHeap();
    static const QString& emptyString();

    Kind kind_;
    union {
        std::int64_t i_;
        double f_;
        bool b_;
        HeapObj* heap_;
    };
};

// Arrays: dims holds (low bound, element count) per dimension; items are row-major.
struct ArrObj final : HeapObj {
    std::vector<std::pair<int, int>> dims;
    std::vector<Value> items;
    int low() const { return dims.empty() ? 0 : dims[0].first; }
    int count() const { return dims.empty() ? 0 : dims[0].second; }
};

inline ArrObj* Value::rawArray() const {
    return static_cast<ArrObj*>(heap_);
}

inline ArrObj* Value::mutableArray() {
    Q_ASSERT(kind_ == Array);
    return heap_->refs > 1 ? unshareArray() : static_cast<ArrObj*>(heap_);
}

} // namespace orv::script
