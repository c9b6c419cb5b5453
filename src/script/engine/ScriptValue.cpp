/*
 * Out-of-line parts of Value and ObjBox: attaching heap payloads, copy-on-write unsharing and box
 * teardown. A new StrObj starts at refs 1. fromObject and fromArray add one to whatever count the
 * payload already has, so a box or array created at 0 ends at 1.
 */
#include "script/engine/ScriptValue.h"

namespace orv::script {

// Only an owning box destroys its instance when its last reference goes.
ObjBox::~ObjBox() {
    if (owned_)
        destroy();
}

void ObjBox::destroy() {
    if (instance_ && deleter_) {
        void* p = instance_;
        instance_ = nullptr; // cleared first so a deleter that re-enters sees a freed object
        deleter_(p);
    }
}

Value Value::fromString(const QString& s) {
    Value r(Str);
    // An empty string gets no StrObj: a Str value with a null heap_ means '', and rawString maps
    // it to emptyString().
    if (!s.isEmpty()) {
        r.heap_ = new StrObj(s);
        r.heap_->refs = 1;
    } else {
        r.heap_ = nullptr;
    }
    return r;
}

Value Value::fromString(QString&& s) {
    Value r(Str);
    if (!s.isEmpty()) {
        r.heap_ = new StrObj(std::move(s));
        r.heap_->refs = 1;
    } else {
        r.heap_ = nullptr;
    }
    return r;
}

Value Value::fromObject(ObjBox* box) {
    Value r(Object);
    r.heap_ = box;
    if (box)
        ++box->refs;
    return r;
}

Value Value::fromArray(ArrObj* arr) {
    Value r(Array);
    r.heap_ = arr;
    // Unlike fromObject, there is no nil case: arr must not be null.
    ++arr->refs;
    return r;
}

const QString& Value::emptyString() {
    static const QString empty;
    return empty;
}

// Copying items copies each Value, which retains its payload. Dropping one reference cannot free
// the original, because this is only reached when refs is above 1.
ArrObj* Value::unshareArray() {
    auto* arr = static_cast<ArrObj*>(heap_);
    auto* copy = new ArrObj;
    copy->dims = arr->dims;
    copy->items = arr->items;
    copy->refs = 1;
    --arr->refs;
    heap_ = copy;
    return copy;
}

QString& Value::mutableString() {
    if (kind_ != Str) {
        release();
        kind_ = Str;
        heap_ = nullptr;
    }
    if (!heap_) {
        heap_ = new StrObj(QString());
        heap_->refs = 1;
    } else if (heap_->refs > 1) {
        auto* copy = new StrObj(static_cast<StrObj*>(heap_)->s);
        copy->refs = 1;
        --heap_->refs;
        heap_ = copy;
    }
    return static_cast<StrObj*>(heap_)->s;
}

void Value::destroyHeap() {
    // HeapObj's virtual destructor runs the StrObj, ArrObj or ObjBox cleanup.
    delete heap_;
}

} // namespace orv::script
