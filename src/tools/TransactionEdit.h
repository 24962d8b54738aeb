// A tool's edit as a document transaction: the view and the tests hand the
// tools these.
#pragma once

#include <string>

#include "document/Transaction.h"
#include "tools/ToolHost.h"

namespace vask {

class TransactionEdit : public ToolEdit {
public:
    TransactionEdit(Document& document, std::string name, TransactionOptions options)
        : transaction_(document, std::move(name), std::move(options)) {}
    Edit& edit() override { return transaction_.edit(); }
    void Preview() override { transaction_.Preview(); }
    bool Commit() override { return transaction_.Commit(); }
    void Cancel() override { transaction_.Cancel(); }

private:
    Transaction transaction_;
};

}  // namespace vask
