#pragma once
// Ties an edit object's lifetime to a platform object: the destroyer owns the edit and
// deletes it when it goes itself (for instance as the child of a view).

#include <QObject>

// An edit object a destroyer can own; deleted through its virtual destructor.
class LDBEdit {
public:
    virtual ~LDBEdit() = default;
};

class LDBEditDestroyer : public QObject {
public:
    explicit LDBEditDestroyer(QObject* parent = nullptr) : QObject(parent) {}
    ~LDBEditDestroyer() override { delete pDbEdit; }

    LDBEdit* dbEdit() const { return pDbEdit; }
    // Only stores the pointer: an edit set before is not deleted.
    void setDbEdit(LDBEdit* edit) { pDbEdit = edit; }

private:
    LDBEdit* pDbEdit = nullptr;
};
