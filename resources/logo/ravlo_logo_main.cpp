// Draws the program's logo, "Ravlo6Logo.jpg", at build time: a plain picture
// of our own, so that the splash and the main window show more than a box.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ravlo-logo OUTPUT.jpg\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QImage image(480, 300, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Sky over a road that runs to the horizon.
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(24, 52, 92));
    sky.setColorAt(1, QColor(50, 69, 80));
    p.fillRect(image.rect(), sky);
    QPainterPath road;
    road.moveTo(40, 300);
    road.lineTo(226, 250);
    road.lineTo(254, 250);
    road.lineTo(420, 300);
    road.closeSubpath();
    p.fillPath(road, QColor(70, 74, 80));
    p.setPen(QPen(QColor(240, 200, 60), 4, Qt::DashLine));
    p.drawLine(QPointF(240, 254), QPointF(240, 300));

    // A check mark in a shield: a review passed.
    QPainterPath shield;
    shield.moveTo(240, 20);
    shield.lineTo(290, 36);
    shield.quadTo(290, 106, 240, 136);
    shield.quadTo(190, 106, 190, 36);
    shield.closeSubpath();
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(34, 120, 70));
    p.drawPath(shield);
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(215, 76), QPointF(233, 96), QPointF(266, 56)}));

    QFont title(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 146, 480, 60), Qt::AlignCenter, QStringLiteral("RAVLO"));
    QFont sub(QStringLiteral("DejaVu Sans"), 12);
    p.setFont(sub);
    p.drawText(QRect(0, 206, 480, 30), Qt::AlignCenter,
               QStringLiteral("On-site reviews of motor carriers"));
    p.end();
    if (!image.save(QString::fromLocal8Bit(argv[1]), "JPG", 90)) {
        std::fprintf(stderr, "ravlo-logo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
