// String concatenation: one string built per expression, and appends in place.
//
// Profile note: "s := s + 'abc'" a million times took 85 s, all of it copying: each step
// built a new string of the whole text so far. The statement now appends to the variable's own
// text when nothing else shares it, and a chain "a + b + c" reserves its length once instead of
// building each intermediate string.
#include "script/engine/Nodes.h"

namespace orv::script {

namespace {

// Makes `v` a string; Null raises, as in every concatenation.
void makeString(Value& v) {
    if (!v.isString())
        v = Value::fromString(toString(v));
}

// Evaluates rest[0], rest[1] ... into vals[1], vals[2] ... left to right (vals[0] holds the
// first operand already) and makes every value a string. vals[0] is converted once the second
// operand has been evaluated, the order in which the two-operand concatenation did it.
void evaluateRest(Frame& f, const ExprPtr* rest, ValueBuffer& vals) {
    for (size_t i = 1; i < vals.size(); ++i) {
        vals[i] = rest[i - 1]->eval(f);
        if (i == 1)
            makeString(vals[0]);
        makeString(vals[i]);
    }
}

// The strings in `vals` joined: the only non-empty one is shared, otherwise one string of the
// total length is built.
Value join(ValueBuffer& vals) {
    qsizetype total = 0;
    size_t nonEmpty = 0, last = 0;
    for (size_t i = 0; i < vals.size(); ++i) {
        if (const qsizetype n = vals[i].rawString().size()) {
            total += n;
            ++nonEmpty;
            last = i;
        }
    }
    if (nonEmpty <= 1)
        return std::move(vals[last]);
    // Copied straight into place: QString::append's checks cost more than the copying here.
    QString out(total, Qt::Uninitialized);
    QChar* to = out.data();
    for (size_t i = 0; i < vals.size(); ++i) {
        const QString& part = vals[i].rawString();
        std::copy(part.constData(), part.constData() + part.size(), to);
        to += part.size();
    }
    return Value::fromString(std::move(out));
}

} // namespace

Value ConcatN::eval(Frame& f) {
    ValueBuffer vals(parts.size());
    vals[0] = parts[0]->eval(f);
    evaluateRest(f, parts.data() + 1, vals);
    return join(vals);
}

Flow AppendToStrSlot::exec(Frame& f) {
    Value& slot = (global ? f.globals : f.locals)[index];
    ValueBuffer vals(parts.size() + 1);
    vals[0] = slot; // s, read first as in "s + a"
    evaluateRest(f, parts.data(), vals);
    // The parts may have changed s (a function assigning it); then, or when another variable
    // shares the text, the result is built as a new string, exactly as before.
    if (slot.sharesPayloadWith(vals[0]) && slot.payloadRefs() == 2) {
        vals[0].clear();
        QString& text = slot.mutableString(); // the only reference now: no copy
        for (size_t i = 1; i < vals.size(); ++i)
            text += vals[i].rawString();
    } else {
        slot = join(vals);
    }
    return Flow::Normal;
}

} // namespace orv::script
