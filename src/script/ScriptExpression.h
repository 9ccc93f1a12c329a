#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include "framework/model/Expression.h"

namespace Vexalo::Orvena::Framework {

// One expression of a model as its scripts see it; started and stopped through the script
// delegate where one is installed.
class ScriptExpression : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)

public:
    ScriptExpression(Expression* expression, QObject* parent);
    ~ScriptExpression() override;

    Expression* expression() const { return m_expression; }

    // The expression's name, else the name the model's settings give it.
    QString name() const;

    Q_INVOKABLE bool start();
    Q_INVOKABLE void stop();

protected:
    bool event(QEvent* event) override;

private:
    Expression* guarded() const;

    QPointer<Expression> m_expression;
};

} // namespace Vexalo::Orvena::Framework
