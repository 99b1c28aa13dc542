#include "ui/Fields.h"

#include "base/UserDialogs.h"
#include "data/DataErrorMessage.h"
#include "util/Money.h"
#include "ui/NumericFields.h"
#include "util/NumericText.h"

#include <QClipboard>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

namespace {

enum class KeyRule { Decimal, Integer };

// True when the text, as LimpiarDecimal will leave it, is a number beyond
// the money range.
bool beyondMoneyRange(const QString& text)
{
    bool outOfRange = false;
    Money::fromText(Global::LimpiarDecimalTexto(text, Global::SeparadorDecimal()), &outOfRange);
    return outOfRange;
}

// Refuses every edit (typed, pasted or deleted) that would leave an amount
// beyond the money range; the field keeps its text and says why.
class AmountRange : public QValidator {
public:
    explicit AmountRange(QLineEdit* field) : QValidator(field)
    {
        // The field also rejects input beyond its length limit: that one
        // is not ours to report.
        QObject::connect(field, &QLineEdit::inputRejected, this, [this] {
            if (!refused_)
                return;
            refused_ = false;
            showInvalidNumber();
        });
    }

    State validate(QString& input, int&) const override
    {
        if (!beyondMoneyRange(input))
            return Acceptable;
        refused_ = true;
        return Invalid;
    }

private:
    mutable bool refused_ = false;
};

// Passes each typed or pasted character through the rule. Control keys
// (arrows, Enter, Tab, shortcuts other than paste) are not characters and
// pass untouched. Without context menu or drops, pasting by keyboard is
// the only way in that is not typing, and it is held to the same rule.
class KeyFilter : public QObject {
public:
    KeyFilter(QLineEdit* field, KeyRule rule, bool rewriteOnLeave)
        : QObject(field), field_(field), rule_(rule), rewriteOnLeave_(rewriteOnLeave)
    {
        field->setContextMenuPolicy(Qt::NoContextMenu);
        field->setAcceptDrops(false);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusOut:
            if (rewriteOnLeave_ && !field_->isReadOnly()) {
                // Only text set by the program can be out of range here.
                bool outOfRange = false;
                const Money value = Money::fromText(field_->text(), &outOfRange).value_or(Money());
                field_->setText(value.format(QStringLiteral("0.00")));
                if (outOfRange)
                    showInvalidNumber();
            }
            return false;
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

private:
    int pass(int code) const
    {
        return rule_ == KeyRule::Decimal ? Global::FiltroTeclaDecimal(code) : Global::FiltroTeclaEntero(code);
    }

    bool keyPress(QKeyEvent* key)
    {
        // insert() ignores read-only: a read-only field gets the keys as
        // it would without the filter, and ignores them.
        if (field_->isReadOnly())
            return false;
        if (key->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
        const QString text = key->text();
        if (text.size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const int code = text.at(0).unicode();
        if (code < 32 && code != 8)
            return false; // Enter, Tab, Escape keep their meaning
        const int passed = pass(code);
        if (passed == 0)
            return true;
        if (passed != code) {
            field_->insert(QString(QChar(passed)));
            return true;
        }
        return false;
    }

    void paste()
    {
        const QString pasted = QGuiApplication::clipboard()->text().trimmed();
        QString accepted;
        for (QChar c : pasted) {
            const int passed = c.unicode() == 8 ? 0 : pass(c.unicode());
            if (passed == 0) {
                dialogs().warning(QStringLiteral("ERROR DE DATOS"),
                                  rule_ == KeyRule::Decimal
                                      ? QStringLiteral("Sólo se pueden pegar números en este campo.")
                                      : QStringLiteral("Sólo se pueden pegar dígitos en este campo."));
                return;
            }
            accepted += QChar(passed);
        }
        field_->insert(accepted);
    }

    QLineEdit* field_;
    KeyRule rule_;
    bool rewriteOnLeave_;
};

// A click that gives the focus places the caret after the focus arrives,
// so the selection is made again when that click ends.
class SelectOnEntry : public QObject {
public:
    SelectOnEntry(QLineEdit* field, std::function<bool()> condition)
        : QObject(field), field_(field), condition_(std::move(condition))
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && (!condition_ || condition_())) {
            pendingClick_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            QPointer<QLineEdit> field = field_;
            QTimer::singleShot(0, field_, [field] {
                if (field && field->hasFocus())
                    field->selectAll();
            });
        } else if (event->type() == QEvent::MouseButtonRelease && pendingClick_) {
            pendingClick_ = false;
            QPointer<QLineEdit> field = field_;
            QTimer::singleShot(0, field_, [field] {
                if (field && field->hasFocus())
                    field->selectAll();
            });
        }
        return false;
    }

private:
    QLineEdit* field_;
    std::function<bool()> condition_;
    bool pendingClick_ = false;
};

void caseField(QLineEdit* field, bool upper)
{
    QObject::connect(field, &QLineEdit::textEdited, field, [field, upper](const QString& text) {
        const QString changed = upper ? text.toUpper() : text.toLower();
        if (changed != text) {
            const int caret = field->cursorPosition();
            field->setText(changed);
            field->setCursorPosition(caret);
        }
    });
}

} // namespace

namespace Fields {

void amount(QLineEdit* field)
{
    field->installEventFilter(new KeyFilter(field, KeyRule::Decimal, true));
    field->setValidator(new AmountRange(field));
    selectAllOnEntry(field);
    QObject::connect(field, &QLineEdit::textChanged, field, [field] {
        Global::ValorSiVacio(field, Money().format(QStringLiteral("0.00")));
        Global::LimpiarDecimal(field);
    });
}

void decimalKeys(QLineEdit* field)
{
    field->installEventFilter(new KeyFilter(field, KeyRule::Decimal, false));
}

void count(QLineEdit* field)
{
    field->installEventFilter(new KeyFilter(field, KeyRule::Integer, false));
}

void upperCase(QLineEdit* field)
{
    caseField(field, true);
}

void lowerCase(QLineEdit* field)
{
    caseField(field, false);
}

void selectAllOnEntry(QLineEdit* field, std::function<bool()> condition)
{
    field->installEventFilter(new SelectOnEntry(field, std::move(condition)));
}

void readOnly(QLineEdit* field, bool on)
{
    field->setReadOnly(on);
    field->setFocusPolicy(on ? Qt::ClickFocus : Qt::StrongFocus);
}

void cuit(QLineEdit* field)
{
    field->setInputMask(QStringLiteral("99-99999999-9;_"));
}

QString cuitText(const QLineEdit* field)
{
    return field->displayText();
}

bool movedWithin(const QWidget* window, const QWidget* next, const QWidget* cancel)
{
    return next && next != cancel && window->isAncestorOf(next);
}

} // namespace Fields
