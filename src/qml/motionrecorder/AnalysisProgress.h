#pragma once
#include <functional>
#include <memory>

#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Viza::Qml {

// The application-modal progress of a video analysis, with its cancel button. The program shows
// a progress dialog; tests install one that cancels when they say so.
class AnalysisProgress : public QObject
{
    Q_OBJECT
public:
    ~AnalysisProgress() override = default;

    virtual void setMaximum(qint64 maximum) = 0;
    virtual void setValue(qint64 value) = 0;
    virtual bool wasCanceled() const = 0;

signals:
    void canceled();
};

using AnalysisProgressFactory =
    std::function<std::unique_ptr<AnalysisProgress>(const QString& label, const QString& cancelText)>;

// A null factory restores the progress dialog.
void setAnalysisProgressFactory(AnalysisProgressFactory factory);
std::unique_ptr<AnalysisProgress> createAnalysisProgress(const QString& label, const QString& cancelText);

} // namespace Vexalo::Orvena::Viza::Qml
