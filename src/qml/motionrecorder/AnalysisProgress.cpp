#include "qml/motionrecorder/AnalysisProgress.h"

#include <QProgressDialog>

namespace Vexalo::Orvena::Viza::Qml {

namespace {

AnalysisProgressFactory& installedFactory()
{
    static AnalysisProgressFactory factory;
    return factory;
}

class DialogProgress : public AnalysisProgress
{
public:
    DialogProgress(const QString& label, const QString& cancelText)
        : dialog(label, cancelText, 0, 100)
    {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setMinimumDuration(1);
        connect(&dialog, &QProgressDialog::canceled, this, &AnalysisProgress::canceled);
    }

    // The dialog runs in milliseconds; its range is an int.
    void setMaximum(qint64 maximum) override
    {
        dialog.setMaximum(static_cast<int>(std::min<qint64>(maximum, INT_MAX)));
    }
    void setValue(qint64 value) override { dialog.setValue(static_cast<int>(std::min<qint64>(value, INT_MAX))); }
    bool wasCanceled() const override { return dialog.wasCanceled(); }

private:
    QProgressDialog dialog;
};

} // namespace

void setAnalysisProgressFactory(AnalysisProgressFactory factory)
{
    installedFactory() = std::move(factory);
}

std::unique_ptr<AnalysisProgress> createAnalysisProgress(const QString& label, const QString& cancelText)
{
    if (installedFactory())
        return installedFactory()(label, cancelText);
    return std::make_unique<DialogProgress>(label, cancelText);
}

} // namespace Vexalo::Orvena::Viza::Qml
