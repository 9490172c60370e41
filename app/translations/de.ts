<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>Wie System</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>Weniger als 1 Minute</translation>
    </message>
    <message>
        <source>历史接收失败，请在 iPhone 重试</source>
        <translation>Empfang des Verlaufs fehlgeschlagen. Bitte auf dem iPhone erneut versuchen.</translation>
    </message>
    <message>
        <source>已接收 iPhone 历史</source>
        <translation>iPhone-Verlauf empfangen</translation>
    </message>
    <message>
        <source>无法启动局域网接收</source>
        <translation>Empfang im lokalen Netzwerk kann nicht gestartet werden</translation>
    </message>
    <message>
        <source>无法清除本机副本</source>
        <translation>Lokale Kopie kann nicht gelöscht werden</translation>
    </message>
    <message>
        <source>正在接收 iPhone 历史…</source>
        <translation>iPhone-Verlauf wird empfangen …</translation>
    </message>
    <message>
        <source>等待 iPhone 发送</source>
        <translation>Warten auf das iPhone</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>Kabelgebundene Kopfhörer</translation>
    </message>
    <message>
        <source>AirPods 1</source>
        <translation>AirPods 1</translation>
    </message>
    <message>
        <source>AirPods 2</source>
        <translation>AirPods 2</translation>
    </message>
    <message>
        <source>AirPods 3</source>
        <translation>AirPods 3</translation>
    </message>
    <message>
        <source>AirPods 4 (ANC)</source>
        <translation>AirPods 4 (ANC)</translation>
    </message>
    <message>
        <source>AirPods 4</source>
        <translation>AirPods 4</translation>
    </message>
    <message>
        <source>AirPods 5</source>
        <translation>AirPods 5</translation>
    </message>
    <message>
        <source>AirPods 5（配无线充电盒）</source>
        <translation>AirPods 5 (mit kabellosem Ladecase)</translation>
    </message>
    <message>
        <source>AirPods Max 1 (USB-C)</source>
        <translation>AirPods Max 1 (USB-C)</translation>
    </message>
    <message>
        <source>AirPods Max 1</source>
        <translation>AirPods Max 1</translation>
    </message>
    <message>
        <source>AirPods Max 1（闪电）</source>
        <translation>AirPods Max 1 (Lightning)</translation>
    </message>
    <message>
        <source>AirPods Max 2</source>
        <translation>AirPods Max 2</translation>
    </message>
    <message>
        <source>AirPods Pro 1</source>
        <translation>AirPods Pro 1</translation>
    </message>
    <message>
        <source>AirPods Pro 2</source>
        <translation>AirPods Pro 2</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 充电盒 (USB-C)）</source>
        <translation>AirPods Pro 2 (MagSafe Ladecase, USB-C)</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 闪电充电盒）</source>
        <translation>AirPods Pro 2 (MagSafe Ladecase, Lightning)</translation>
    </message>
    <message>
        <source>AirPods Pro 3</source>
        <translation>AirPods Pro 3</translation>
    </message>
    <message>
        <source>Apple 健康</source>
        <translation>Apple Health</translation>
    </message>
    <message>
        <source>Mac 输出</source>
        <translation>Mac-Ausgabe</translation>
    </message>
    <message>
        <source>不舒服</source>
        <translation>Unwohl</translation>
    </message>
    <message>
        <source>兴奋</source>
        <translation>Begeistert</translation>
    </message>
    <message>
        <source>午夜色</source>
        <translation>Mitternacht</translation>
    </message>
    <message>
        <source>天蓝色</source>
        <translation>Himmelblau</translation>
    </message>
    <message>
        <source>委屈</source>
        <translation>Gekränkt</translation>
    </message>
    <message>
        <source>平静</source>
        <translation>Ruhig</translation>
    </message>
    <message>
        <source>幸福</source>
        <translation>Glücklich</translation>
    </message>
    <message>
        <source>开心</source>
        <translation>Fröhlich</translation>
    </message>
    <message>
        <source>悲催</source>
        <translation>Pech gehabt</translation>
    </message>
    <message>
        <source>愤怒</source>
        <translation>Wütend</translation>
    </message>
    <message>
        <source>手动修正</source>
        <translation>Manuelle Korrektur</translation>
    </message>
    <message>
        <source>无聊</source>
        <translation>Gelangweilt</translation>
    </message>
    <message>
        <source>星光色</source>
        <translation>Polarstern</translation>
    </message>
    <message>
        <source>有心事</source>
        <translation>Nachdenklich</translation>
    </message>
    <message>
        <source>未知设备</source>
        <translation>Unbekanntes Gerät</translation>
    </message>
    <message>
        <source>橙色</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>深空灰色</source>
        <translation>Space Grau</translation>
    </message>
    <message>
        <source>烦躁</source>
        <translation>Gereizt</translation>
    </message>
    <message>
        <source>焦虑</source>
        <translation>Besorgt</translation>
    </message>
    <message>
        <source>状态好</source>
        <translation>In Form</translation>
    </message>
    <message>
        <source>生气</source>
        <translation>Verärgert</translation>
    </message>
    <message>
        <source>疲惫</source>
        <translation>Müde</translation>
    </message>
    <message>
        <source>粉色</source>
        <translation>Pink</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>Violett</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>耳机（%@）</source>
        <translation>Kopfhörer (%@)</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>银色</source>
        <translation>Silber</translation>
    </message>
    <message>
        <source>难过</source>
        <translation>Traurig</translation>
    </message>
    <message>
        <source>未知耳机</source>
        <translation>Unbekannter Kopfhörer</translation>
    </message>
    <message>
        <source>上次读数，%@</source>
        <translation>Letzter Messwert, %@</translation>
    </message>
    <message>
        <source>充电盒</source>
        <translation>Case</translation>
    </message>
    <message>
        <source>右耳</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>左耳</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>每小时</source>
        <translation>Stündlich</translation>
    </message>
    <message>
        <source>电量 %@</source>
        <translation>Batterie %@</translation>
    </message>
    <message>
        <source>电量圆环</source>
        <translation>Batterieringe</translation>
    </message>
    <message>
        <source>电量胶囊</source>
        <translation>Batteriekapseln</translation>
    </message>
    <message>
        <source>耳机</source>
        <translation>Kopfhörer</translation>
    </message>
    <message>
        <source>耳机电量检测.关闭</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>当前耳机已删除</source>
        <translation>Aktuelle Kopfhörer entfernt</translation>
    </message>
    <message>
        <source>当前耳机记录已关闭</source>
        <translation>Aufzeichnung für diese Kopfhörer aus</translation>
    </message>
    <message>
        <source>无法读取本机记录</source>
        <translation>Aufzeichnungen dieses Computers nicht lesbar</translation>
    </message>
    <message>
        <source>暂时无法保存本机记录</source>
        <translation>Aufzeichnungen können gerade nicht gesichert werden</translation>
    </message>
    <message>
        <source>正在记录 · %@</source>
        <translation>Aufzeichnung · %@</translation>
    </message>
    <message>
        <source>等待播放 · %@</source>
        <translation>Warten auf Wiedergabe · %@</translation>
    </message>
    <message>
        <source>等待耳机输出</source>
        <translation>Warten auf Kopfhörerausgang</translation>
    </message>
    <message>
        <source>记录已关闭</source>
        <translation>Aufzeichnung aus</translation>
    </message>
    <message>
        <source>记录已暂停</source>
        <translation>Aufzeichnung pausiert</translation>
    </message>
    <message>
        <source>%@小时%@%@分钟</source>
        <translation>%@ Std.%@%@ Min.</translation>
    </message>
    <message>
        <source>%lld 分钟</source>
        <translation>%lld Min.</translation>
    </message>
    <message>
        <source>0 分钟</source>
        <translation>0 Min.</translation>
    </message>
    <message>
        <source>&lt;1 分钟</source>
        <translation>&lt;1 Min.</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>Std.</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>清透</source>
        <translation>Klar</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>恢复记录</source>
        <translation>Aufzeichnung fortsetzen</translation>
    </message>
    <message>
        <source>打开 Hushtally</source>
        <translation>Hushtally öffnen</translation>
    </message>
    <message>
        <source>暂停记录</source>
        <translation>Aufzeichnung pausieren</translation>
    </message>
    <message>
        <source>正在载入聆听记录…</source>
        <translation>Hörverlauf wird geladen …</translation>
    </message>
    <message>
        <source>白色</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>示例数据</source>
        <translation>Beispieldaten</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>编辑耳机</source>
        <translation>Kopfhörer bearbeiten</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>退出 Hushtally</source>
        <translation>Hushtally beenden</translation>
    </message>
    <message>
        <source>黑色</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>%@页背景</source>
        <translation>Hintergrund der Seite „%@“</translation>
    </message>
    <message>
        <source>%lld%%</source>
        <translation>%lld %%</translation>
    </message>
    <message>
        <source>固定高斯模糊</source>
        <translation>Feste Gaußsche Unschärfe</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Standard wiederherstellen</translation>
    </message>
    <message>
        <source>数据文字颜色</source>
        <translation>Farbe der Datentexte</translation>
    </message>
    <message>
        <source>无法导入图片，请选择可读取的图片再试。</source>
        <translation>Das Bild konnte nicht importiert werden. Bitte wähle ein lesbares Bild und versuche es erneut.</translation>
    </message>
    <message>
        <source>无法打开所选图片，请重试。</source>
        <translation>Das ausgewählte Bild konnte nicht geöffnet werden. Bitte versuche es erneut.</translation>
    </message>
    <message>
        <source>更换图片…</source>
        <translation>Bild ändern …</translation>
    </message>
    <message>
        <source>模糊强度</source>
        <translation>Unschärfestärke</translation>
    </message>
    <message>
        <source>正在导入图片…</source>
        <translation>Bild wird importiert …</translation>
    </message>
    <message>
        <source>深色背景</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>背景图片</source>
        <translation>Hintergrundbild</translation>
    </message>
    <message>
        <source>自定义图片</source>
        <translation>Eigenes Bild</translation>
    </message>
    <message>
        <source>随滚动模糊</source>
        <translation>Beim Scrollen weichzeichnen</translation>
    </message>
</context>
</TS>
