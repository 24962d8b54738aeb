// The working copy of a property dialog: every stored integer field of one
// record, by name from its field table, as it was when the dialog opened and
// as the dialog has it now. Writing back touches only the fields that differ,
// so an OK without changes leaves the record's bytes as they were.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/RecordFields.h"

namespace vask {

template <class R>
class WorkingCopy {
public:
    WorkingCopy() = default;
    explicit WorkingCopy(const R& record) { Load(record); }

    void Load(const R& record) {
        original_.clear();
        for (const auto& f : fields::FieldsOf<R>())
            for (size_t i = 0; i < f.count; ++i) original_.push_back(f.Get(record, i));
        values_ = original_;
    }

    int64_t Get(std::string_view name) const { return values_.at(Slot(name)); }
    int64_t Original(std::string_view name) const { return original_.at(Slot(name)); }
    void Set(std::string_view name, int64_t value) { values_.at(Slot(name)) = value; }
    bool Changed(std::string_view name) const { return Get(name) != Original(name); }
    bool AnyChanged() const { return values_ != original_; }
    // Puts every field back as it was when loaded.
    void Revert() { values_ = original_; }

    // Writes the changed fields into `record`; true when there was any.
    bool WriteChanged(R& record) const {
        bool any = false;
        size_t k = 0;
        for (const auto& f : fields::FieldsOf<R>())
            for (size_t i = 0; i < f.count; ++i, ++k)
                if (values_[k] != original_[k]) {
                    f.Set(record, values_[k], i);
                    any = true;
                }
        return any;
    }

    // Every field into `record` (a scratch record for the default buttons).
    void WriteAll(R& record) const {
        size_t k = 0;
        for (const auto& f : fields::FieldsOf<R>())
            for (size_t i = 0; i < f.count; ++i, ++k) f.Set(record, values_[k], i);
    }
    // Takes the current values from `record`, keeping the original ones.
    void TakeValues(const R& record) {
        size_t k = 0;
        for (const auto& f : fields::FieldsOf<R>())
            for (size_t i = 0; i < f.count; ++i, ++k) values_[k] = f.Get(record, i);
    }

    // The field's table entry (its width, sign and range).
    static const fields::FieldInfo<R>& Field(std::string_view name) { return *fields::FindField<R>(name); }

private:
    static size_t Slot(std::string_view name) {
        size_t k = 0;
        for (const auto& f : fields::FieldsOf<R>()) {
            if (f.name == name) return k;
            k += f.count;
        }
        return SIZE_MAX;  // an unknown name is a programming error: at() below throws
    }

    std::vector<int64_t> original_;
    std::vector<int64_t> values_;
};

}  // namespace vask
