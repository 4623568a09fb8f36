#pragma once

#include <QHeaderView>
#include <QProxyStyle>

// Counts the column titles a header measures: installed as the header's
// style (owned by it), every section size asked of the style is one title.
class TitleCount : public QProxyStyle {
public:
    explicit TitleCount(QHeaderView* header) {
        setParent(header);
        header->setStyle(this);
    }
    int titles() const { return m_titles; }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type == CT_HeaderSection)
            ++m_titles;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

private:
    mutable int m_titles = 0;
};
