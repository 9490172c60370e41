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
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Farbe</translation>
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
        <translation>%lld&#xa0;%%</translation>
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
        <source>图片</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>正在验证 Hushtally %@ 的签名…</source>
        <translation>Signatur von Hushtally %@ wird geprüft …</translation>
    </message>
    <message>
        <source>正在安装 Hushtally %@…</source>
        <translation>Hushtally %@ wird installiert …</translation>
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
    <message>
        <source>检查 iCloud 账号</source>
        <translation>iCloud-Account wird geprüft</translation>
    </message>
    <message>
        <source>创建或读取同步区域</source>
        <translation>Synchronisierungszone anlegen oder lesen</translation>
    </message>
    <message>
        <source>读取云端记录</source>
        <translation>Cloud-Einträge lesen</translation>
    </message>
    <message>
        <source>上传 %@</source>
        <translation>%@ hochladen</translation>
    </message>
    <message>
        <source>请先在系统设置中登录 iCloud，并允许 Hushtally 使用 iCloud。</source>
        <translation>Bitte melde dich in den Systemeinstellungen bei iCloud an und erlaube Hushtally, iCloud zu verwenden.</translation>
    </message>
    <message>
        <source>iCloud 账号已更改。为避免混合数据，请切回原账号后同步。</source>
        <translation>Der iCloud-Account hat sich geändert. Damit keine Daten vermischt werden, wechsle vor dem Synchronisieren zum ursprünglichen Account zurück.</translation>
    </message>
    <message>
        <source>云端数据版本无法读取，请更新 App 后重试。</source>
        <translation>Die Version der Cloud-Daten kann nicht gelesen werden. Bitte aktualisiere die App und versuche es erneut.</translation>
    </message>
    <message>
        <source>其他设备正在修改数据，请稍后再次同步。</source>
        <translation>Ein anderes Gerät ändert gerade die Daten. Bitte synchronisiere später erneut.</translation>
    </message>
    <message>
        <source>网络当前不可用。</source>
        <translation>Das Netzwerk ist derzeit nicht verfügbar.</translation>
    </message>
    <message>
        <source>CloudKit 容器标识无效或此 App 未启用该容器。</source>
        <translation>Die CloudKit-Container-Kennung ist ungültig oder der Container ist für diese App nicht aktiviert.</translation>
    </message>
    <message>
        <source>Apple iCloud 服务暂时繁忙，请重试。</source>
        <translation>Der Apple-iCloud-Dienst ist gerade ausgelastet. Bitte versuche es erneut.</translation>
    </message>
    <message>
        <source>设备未登录 iCloud。</source>
        <translation>Dieses Gerät ist nicht bei iCloud angemeldet.</translation>
    </message>
    <message>
        <source>CloudKit 容器或权限未配置。</source>
        <translation>Der CloudKit-Container oder seine Berechtigungen sind nicht eingerichtet.</translation>
    </message>
    <message>
        <source>云端记录有并发修改。</source>
        <translation>Der Cloud-Eintrag wurde gleichzeitig geändert.</translation>
    </message>
    <message>
        <source>%@（%@，错误 %@）</source>
        <translation>%@ (%@, Fehler %@)</translation>
    </message>
    <message>
        <source>同步区域不存在，CloudKit schema 或区域尚未初始化。</source>
        <translation>Die Synchronisierungszone existiert nicht; das CloudKit-Schema oder die Zone ist noch nicht eingerichtet.</translation>
    </message>
    <message>
        <source>%@失败（%@）：%@</source>
        <translation>%@ fehlgeschlagen (%@): %@</translation>
    </message>
    <message>
        <source>%@失败 · CloudKit %@（%@）：%@</source>
        <translation>%@ fehlgeschlagen · CloudKit %@ (%@): %@</translation>
    </message>
    <message>
        <source>Hushtally %@ 已下载并通过签名验证。安装后将在下次启动时使用。</source>
        <translation>Hushtally %@ wurde geladen und seine Signatur geprüft. Nach der Installation wird es ab dem nächsten Start verwendet.</translation>
    </message>
    <message>
        <source>Hushtally %@ 是最新版本。</source>
        <translation>Hushtally %@ ist die neueste Version.</translation>
    </message>
    <message>
        <source>Mac 和 iPhone 的记录方式不同，同一副耳机可能显示为两张卡片。可在 iPhone 的「设备 → 排序与合并」中合并这两张卡片。</source>
        <translation>Mac und iPhone zeichnen unterschiedlich auf, daher kann derselbe Kopfhörer als zwei Karten erscheinen. Du kannst sie auf dem iPhone unter „Geräte → Sortieren und zusammenführen“ zusammenführen.</translation>
    </message>
    <message>
        <source>Mac 耳机输出</source>
        <translation>Mac-Kopfhörerausgabe</translation>
    </message>
    <message>
        <source>iCloud 暂无可匹配的耳机设置</source>
        <translation>In iCloud gibt es noch keine passenden Kopfhörereinstellungen</translation>
    </message>
    <message>
        <source>iPhone 历史</source>
        <translation>iPhone-Verlauf</translation>
    </message>
    <message>
        <source>上次同步 %@</source>
        <translation>Zuletzt synchronisiert: %@</translation>
    </message>
    <message>
        <source>上次同步</source>
        <translation>Letzte Synchronisierung</translation>
    </message>
    <message>
        <source>下次启动时将使用 Hushtally %@。</source>
        <translation>Ab dem nächsten Start wird Hushtally %@ verwendet.</translation>
    </message>
    <message>
        <source>与 iPhone 配对</source>
        <translation>Mit iPhone koppeln</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>取消配对</source>
        <translation>Kopplung aufheben</translation>
    </message>
    <message>
        <source>只更改此应用运行期间 Dock 中的图标，选择会在下次启动时重新应用。</source>
        <translation>Ändert nur das Symbol im Dock, solange die App läuft; die Auswahl wird beim nächsten Start erneut angewendet.</translation>
    </message>
    <message>
        <source>可从菜单栏的 Hushtally 图标打开设置。</source>
        <translation>Die Einstellungen erreichst du über das Hushtally-Symbol in der Menüleiste.</translation>
    </message>
    <message>
        <source>同步到 iCloud</source>
        <translation>Mit iCloud synchronisieren</translation>
    </message>
    <message>
        <source>同步账户</source>
        <translation>Synchronisierungsaccount</translation>
    </message>
    <message>
        <source>在同一局域网的 iPhone 上打开 Hushtally 设置，轻点「与 Mac 同步历史」并粘贴配对码。</source>
        <translation>Öffne auf einem iPhone im selben lokalen Netzwerk die Einstellungen von Hushtally, tippe auf „Verlauf mit Mac synchronisieren“ und füge den Kopplungscode ein.</translation>
    </message>
    <message>
        <source>型号 %@</source>
        <translation>Modell %@</translation>
    </message>
    <message>
        <source>复制配对码</source>
        <translation>Kopplungscode kopieren</translation>
    </message>
    <message>
        <source>头像</source>
        <translation>Profilbild</translation>
    </message>
    <message>
        <source>好</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>安装</source>
        <translation>Installieren</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>局域网同步</source>
        <translation>Synchronisierung im lokalen Netzwerk</translation>
    </message>
    <message>
        <source>已删除设备</source>
        <translation>Entfernte Geräte</translation>
    </message>
    <message>
        <source>已是最新版本</source>
        <translation>Auf dem neuesten Stand</translation>
    </message>
    <message>
        <source>已配对设备</source>
        <translation>Gekoppeltes Gerät</translation>
    </message>
    <message>
        <source>应用图标</source>
        <translation>App-Symbol</translation>
    </message>
    <message>
        <source>应用语言</source>
        <translation>App-Sprache</translation>
    </message>
    <message>
        <source>恢复 %@</source>
        <translation>%@ wiederherstellen</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>打开登录项设置</source>
        <translation>Anmeldeobjekte öffnen</translation>
    </message>
    <message>
        <source>播放 Aura 动效</source>
        <translation>Aura animieren</translation>
    </message>
    <message>
        <source>此电脑以软件绘制画面，Aura 保持静止。</source>
        <translation>Dieser Computer zeichnet das Fenster per Software, daher bleibt die Aura still.</translation>
    </message>
    <message>
        <source>无法完成更新</source>
        <translation>Die Aktualisierung konnte nicht abgeschlossen werden</translation>
    </message>
    <message>
        <source>无法恢复耳机</source>
        <translation>Kopfhörer konnten nicht wiederhergestellt werden</translation>
    </message>
    <message>
        <source>无法更改登录项设置</source>
        <translation>Die Anmeldeobjekt-Einstellung konnte nicht geändert werden</translation>
    </message>
    <message>
        <source>无法更改程序坞图标的显示状态</source>
        <translation>Die Anzeige des Dock-Symbols konnte nicht geändert werden</translation>
    </message>
    <message>
        <source>显示菜单栏图标</source>
        <translation>Symbol in der Menüleiste zeigen</translation>
    </message>
    <message>
        <source>暂无已删除的设备</source>
        <translation>Keine entfernten Geräte</translation>
    </message>
    <message>
        <source>更新已安装</source>
        <translation>Aktualisierung installiert</translation>
    </message>
    <message>
        <source>有新版本可用</source>
        <translation>Eine neue Version ist verfügbar</translation>
    </message>
    <message>
        <source>检查更新…</source>
        <translation>Nach Updates suchen …</translation>
    </message>
    <message>
        <source>正在同步…</source>
        <translation>Synchronisiere …</translation>
    </message>
    <message>
        <source>清除 Mac 上的 iPhone 历史副本？</source>
        <translation>Die Kopie des iPhone-Verlaufs auf dem Mac löschen?</translation>
    </message>
    <message>
        <source>清除本机副本</source>
        <translation>Lokale Kopie löschen</translation>
    </message>
    <message>
        <source>玻璃样式</source>
        <translation>Glasstil</translation>
    </message>
    <message>
        <source>登录时启动 Hushtally</source>
        <translation>Hushtally bei der Anmeldung öffnen</translation>
    </message>
    <message>
        <source>登录项需要批准</source>
        <translation>Das Anmeldeobjekt muss genehmigt werden</translation>
    </message>
    <message>
        <source>稍后</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>立即同步</source>
        <translation>Jetzt synchronisieren</translation>
    </message>
    <message>
        <source>等待同步</source>
        <translation>Warte auf Synchronisierung</translation>
    </message>
    <message>
        <source>自动下载并安装更新</source>
        <translation>Updates automatisch laden und installieren</translation>
    </message>
    <message>
        <source>自动检查更新</source>
        <translation>Automatisch nach Updates suchen</translation>
    </message>
    <message>
        <source>蓝牙和有线耳机默认开启记录。Mac 通过耳机播放音频时自动计时，关闭窗口后继续记录。</source>
        <translation>Für Bluetooth- und kabelgebundene Kopfhörer ist die Aufzeichnung standardmäßig an. Der Mac zählt die Zeit, während er Audio über Kopfhörer wiedergibt, und zeichnet auch bei geschlossenem Fenster weiter auf.</translation>
    </message>
    <message>
        <source>记录 %@</source>
        <translation>%@ aufzeichnen</translation>
    </message>
    <message>
        <source>记录 Mac 耳机输出</source>
        <translation>Mac-Kopfhörerausgabe aufzeichnen</translation>
    </message>
    <message>
        <source>请稍后再试。</source>
        <translation>Bitte versuche es später noch einmal.</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Softwareupdate</translation>
    </message>
    <message>
        <source>选择要同步的耳机</source>
        <translation>Zu synchronisierende Kopfhörer wählen</translation>
    </message>
    <message>
        <source>隐藏程序坞图标</source>
        <translation>Dock-Symbol ausblenden</translation>
    </message>
    <message>
        <source>风格</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>%@ dB(A)</source>
        <translation>%@ dB(A)</translation>
    </message>
    <message>
        <source>%@ · 深度 %@ dB(A)</source>
        <translation>%@ · Reduzierung %@ dB(A)</translation>
    </message>
    <message>
        <source>%@ · 环境 %@ · 降噪后 %@ dB(A)</source>
        <translation>%@ · Umgebung %@ · reduziert %@ dB(A)</translation>
    </message>
    <message>
        <source>%@–%@ 合计</source>
        <translation>%@–%@ gesamt</translation>
    </message>
    <message>
        <source>24 小时分布</source>
        <translation>Verteilung über 24 Stunden</translation>
    </message>
    <message>
        <source>佩戴时长占比</source>
        <translation>Anteil an der Tragezeit</translation>
    </message>
    <message>
        <source>各小时的累计佩戴时长，单位为小时</source>
        <translation>Gesamte Tragezeit pro Stunde, in Stunden</translation>
    </message>
    <message>
        <source>在图表中选取时间查看明细</source>
        <translation>Wähle im Diagramm eine Zeit für Details</translation>
    </message>
    <message>
        <source>已收到 iPhone 历史，但这次没有可读取的降噪样本。</source>
        <translation>iPhone-Verlauf empfangen, aber diesmal ohne lesbare Messwerte zur Geräuschreduzierung.</translation>
    </message>
    <message>
        <source>平均降噪深度 %@ dB(A)</source>
        <translation>Durchschnittliche Reduzierung %@ dB(A)</translation>
    </message>
    <message>
        <source>悬停查看明细，单击固定或取消。</source>
        <translation>Zeige für Details darauf; klicke zum Anheften oder Lösen.</translation>
    </message>
    <message>
        <source>无有效音量记录</source>
        <translation>Keine gültigen Lautstärkedaten</translation>
    </message>
    <message>
        <source>本周期暂无耳机使用记录</source>
        <translation>Keine Kopfhörernutzung in diesem Zeitraum</translation>
    </message>
    <message>
        <source>正在整理降噪样本…</source>
        <translation>Messwerte zur Geräuschreduzierung werden aufbereitet …</translation>
    </message>
    <message>
        <source>此周期没有降噪样本。</source>
        <translation>Keine Messwerte zur Geräuschreduzierung in diesem Zeitraum.</translation>
    </message>
    <message>
        <source>没有可配对的环境音量样本</source>
        <translation>Keine passenden Messwerte zum Umgebungspegel</translation>
    </message>
    <message>
        <source>环境音量 %@ dB(A)</source>
        <translation>Umgebung %@ dB(A)</translation>
    </message>
    <message>
        <source>环境音量</source>
        <translation>Umgebungspegel</translation>
    </message>
    <message>
        <source>环境音量与降噪后音量</source>
        <translation>Umgebungs- und reduzierter Pegel</translation>
    </message>
    <message>
        <source>耳机使用情况</source>
        <translation>Kopfhörernutzung</translation>
    </message>
    <message>
        <source>该小时无音量记录</source>
        <translation>Keine Lautstärkedaten in dieser Stunde</translation>
    </message>
    <message>
        <source>还没收到降噪数据。请用新版 iPhone App 读取健康记录后再发送一次。</source>
        <translation>Noch keine Daten zur Geräuschreduzierung. Lies die Gesundheitsdaten mit der neuen iPhone-App und sende sie erneut.</translation>
    </message>
    <message>
        <source>降噪后音量 %@ dB(A)</source>
        <translation>Reduziert %@ dB(A)</translation>
    </message>
    <message>
        <source>降噪后音量</source>
        <translation>Reduzierter Pegel</translation>
    </message>
    <message>
        <source>降噪时长 %@</source>
        <translation>Reduzierungsdauer %@</translation>
    </message>
    <message>
        <source>降噪深度 %@ dB(A)</source>
        <translation>Reduzierung %@ dB(A)</translation>
    </message>
    <message>
        <source>降噪深度</source>
        <translation>Geräuschreduzierung</translation>
    </message>
    <message>
        <source>降噪深度走势</source>
        <translation>Verlauf der Geräuschreduzierung</translation>
    </message>
    <message>
        <source>音量分布</source>
        <translation>Lautstärkeverteilung</translation>
    </message>
    <message>
        <source>，单位为 dB(A)</source>
        <translation>, in dB(A)</translation>
    </message>
    <message>
        <source>平均音量</source>
        <translation>Durchschnittspegel</translation>
    </message>
    <message>
        <source>Apple 健康 · 有效音量记录</source>
        <translation>Apple Health · Pegelaufzeichnungen</translation>
    </message>
    <message>
        <source>最长一次输出</source>
        <translation>Längste Ausgabe</translation>
    </message>
    <message>
        <source>最长连续佩戴</source>
        <translation>Längstes Tragen</translation>
    </message>
    <message>
        <source>输出次数</source>
        <translation>Ausgaben</translation>
    </message>
    <message>
        <source>佩戴次数</source>
        <translation>Tragevorgänge</translation>
    </message>
    <message numerus="yes">
        <source>次</source>
        <translation>
            <numerusform>Mal</numerusform>
            <numerusform>Mal</numerusform>
        </translation>
    </message>
    <message>
        <source>平均每次 %@</source>
        <translation>Im Schnitt %@ pro Mal</translation>
    </message>
    <message>
        <source>暂无记录</source>
        <translation>Noch keine Aufzeichnungen</translation>
    </message>
    <message>
        <source>低于 65 dB(A)</source>
        <translation>Unter 65 dB(A)</translation>
    </message>
    <message>
        <source>占有效音量时长 %@</source>
        <translation>%@ der Zeit mit Pegel</translation>
    </message>
    <message>
        <source>累计时长走势</source>
        <translation>Verlauf der Gesamtzeit</translation>
    </message>
    <message>
        <source>今天的累计聆听时长</source>
        <translation>Heutige Hörzeit im Verlauf</translation>
    </message>
    <message>
        <source>最新记录截至 %@</source>
        <translation>Letzte Aufzeichnung um %@</translation>
    </message>
    <message>
        <source>佩戴时间线</source>
        <translation>Trage-Zeitleiste</translation>
    </message>
    <message>
        <source>输出时间线</source>
        <translation>Ausgabe-Zeitleiste</translation>
    </message>
    <message>
        <source>今天暂无记录</source>
        <translation>Heute noch keine Aufzeichnungen</translation>
    </message>
    <message>
        <source>悬停查看时段，点按固定</source>
        <translation>Zeigen zum Anzeigen, Klicken zum Fixieren</translation>
    </message>
    <message>
        <source>按来源查看全天的聆听时段</source>
        <translation>Hörzeiten des Tages nach Quelle</translation>
    </message>
    <message>
        <source>今日心情 · %@</source>
        <translation>Stimmung heute · %@</translation>
    </message>
    <message>
        <source>7 日分布</source>
        <translation>Verteilung über 7 Tage</translation>
    </message>
    <message>
        <source>今天还没有聆听</source>
        <translation>Heute noch nichts gehört</translation>
    </message>
    <message>
        <source>今日聆听</source>
        <translation>Heute gehört</translation>
    </message>
    <message>
        <source>今日概览</source>
        <translation>Heute im Überblick</translation>
    </message>
    <message>
        <source>今天用得最多</source>
        <translation>Heute am meisten genutzt</translation>
    </message>
    <message>
        <source>查看 %@ 详情</source>
        <translation>Details zu %@ anzeigen</translation>
    </message>
    <message>
        <source>图片加载失败</source>
        <translation>Bild konnte nicht geladen werden</translation>
    </message>
    <message>
        <source>正在加载图片</source>
        <translation>Bild wird geladen</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>对比最近 7 天的聆听节奏。</source>
        <translation>Vergleiche deinen Hörrhythmus der letzten 7 Tage.</translation>
    </message>
    <message>
        <source>峰值</source>
        <translation>Spitze</translation>
    </message>
    <message>
        <source>平均分贝</source>
        <translation>Mittlerer Pegel</translation>
    </message>
    <message>
        <source>总共</source>
        <translation>Insgesamt</translation>
    </message>
    <message>
        <source>戴上耳机开始记录</source>
        <translation>Setze Kopfhörer auf, um aufzuzeichnen</translation>
    </message>
    <message>
        <source>打开 App 同步一次即可</source>
        <translation>Öffne die App einmal zum Abgleichen</translation>
    </message>
    <message>
        <source>无记录天</source>
        <translation>Tage ohne Aufzeichnung</translation>
    </message>
    <message>
        <source>日均</source>
        <translation>Tagesmittel</translation>
    </message>
    <message>
        <source>时间范围</source>
        <translation>Zeitraum</translation>
    </message>
    <message>
        <source>昨天</source>
        <translation>Gestern</translation>
    </message>
    <message>
        <source>查看今日聆听时长、音量与 24 小时分布。</source>
        <translation>Sieh die heutige Hörzeit, den Pegel und die Verteilung über 24 Stunden.</translation>
    </message>
    <message>
        <source>正在读取…</source>
        <translation>Wird gelesen …</translation>
    </message>
    <message>
        <source>近 30 天</source>
        <translation>Letzte 30 Tage</translation>
    </message>
    <message>
        <source>近 7 天</source>
        <translation>Letzte 7 Tage</translation>
    </message>
    <message>
        <source>近 7 天节奏</source>
        <translation>7-Tage-Rhythmus</translation>
    </message>
    <message>
        <source>还没有记录</source>
        <translation>Noch keine Aufzeichnungen</translation>
    </message>
    <message>
        <source>移除小组件</source>
        <translation>Widget entfernen</translation>
    </message>
    <message>
        <source>添加小组件</source>
        <translation>Widget hinzufügen</translation>
    </message>
    <message>
        <source>小</source>
        <translation>Klein</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>大</source>
        <translation>Groß</translation>
    </message>
    <message>
        <source>特大</source>
        <translation>Extragroß</translation>
    </message>
    <message>
        <source> · </source>
        <translation> · </translation>
    </message>
    <message>
        <source>%@ · 占 %@</source>
        <translation>%@ · %@ des Gesamten</translation>
    </message>
    <message>
        <source>%@ · 总时长 %@</source>
        <translation>%@ · insgesamt %@</translation>
    </message>
    <message>
        <source>%@–%@</source>
        <translation>%@–%@</translation>
    </message>
    <message numerus="yes">
        <source>%lld 个有记录日</source>
        <translation>
            <numerusform>%lld Tag mit Aufzeichnungen</numerusform>
            <numerusform>%lld Tage mit Aufzeichnungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld 副耳机</source>
        <translation>
            <numerusform>%lld Kopfhörer</numerusform>
            <numerusform>%lld Kopfhörer</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld 次</source>
        <translation>
            <numerusform>%lld-mal</numerusform>
            <numerusform>%lld-mal</numerusform>
        </translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>你的耳机</source>
        <translation>Deine Kopfhörer</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>历史记录未同步</source>
        <translation>Verlauf nicht synchronisiert</translation>
    </message>
    <message>
        <source>已同步这副耳机的设置。</source>
        <translation>Die Einstellungen dieser Kopfhörer sind synchronisiert.</translation>
    </message>
    <message>
        <source>平均 %@</source>
        <translation>Durchschnitt %@</translation>
    </message>
    <message>
        <source>恢复默认名称</source>
        <translation>Standardnamen wiederherstellen</translation>
    </message>
    <message>
        <source>打开设置</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>播放设备排行</source>
        <translation>Wiedergabegeräte</translation>
    </message>
    <message>
        <source>无法保存播放设备名称</source>
        <translation>Der Name des Wiedergabegeräts kann nicht gesichert werden</translation>
    </message>
    <message>
        <source>显示名称</source>
        <translation>Anzeigename</translation>
    </message>
    <message>
        <source>暂无耳机</source>
        <translation>Keine Kopfhörer</translation>
    </message>
    <message>
        <source>最长一次</source>
        <translation>Längste</translation>
    </message>
    <message>
        <source>本周期佩戴记录</source>
        <translation>Tragezeiten dieses Zeitraums</translation>
    </message>
    <message>
        <source>本周期暂无记录</source>
        <translation>Keine Aufzeichnungen in diesem Zeitraum</translation>
    </message>
    <message>
        <source>本周期输出记录</source>
        <translation>Ausgaben dieses Zeitraums</translation>
    </message>
    <message>
        <source>正在整理历史统计…</source>
        <translation>Verlaufsstatistik wird erstellt …</translation>
    </message>
    <message>
        <source>正在整理记录…</source>
        <translation>Aufzeichnungen werden vorbereitet …</translation>
    </message>
    <message>
        <source>第 %lld / %lld 页</source>
        <translation>Seite %lld / %lld</translation>
    </message>
    <message>
        <source>累计聆听</source>
        <translation>Hörzeit gesamt</translation>
    </message>
    <message>
        <source>设备周期</source>
        <translation>Gerätezeitraum</translation>
    </message>
    <message>
        <source>近 30 天聆听时长</source>
        <translation>Hörzeit der letzten 30 Tage</translation>
    </message>
    <message>
        <source>近 30 天聆听趋势</source>
        <translation>Letzte 30 Tage</translation>
    </message>
    <message>
        <source>连接耳机后，在设置里选择要记录的设备。</source>
        <translation>Wähle nach dem Verbinden von Kopfhörern in den Einstellungen die aufzuzeichnenden Geräte.</translation>
    </message>
    <message>
        <source>重命名 %@</source>
        <translation>%@ umbenennen</translation>
    </message>
    <message>
        <source>重命名播放设备</source>
        <translation>Wiedergabegerät umbenennen</translation>
    </message>
    <message>
        <source>重命名播放设备：%@</source>
        <translation>Wiedergabegerät umbenennen: %@</translation>
    </message>
    <message>
        <source>每月记录</source>
        <translation>Monatsübersicht</translation>
    </message>
    <message>
        <source>本月</source>
        <translation>Dieser Monat</translation>
    </message>
    <message>
        <source>上个月</source>
        <translation>Vorheriger Monat</translation>
    </message>
    <message>
        <source>下个月</source>
        <translation>Nächster Monat</translation>
    </message>
    <message>
        <source>本月累计佩戴时长</source>
        <translation>Diesen Monat getragen</translation>
    </message>
    <message>
        <source>本月累计输出时长</source>
        <translation>Diesen Monat ausgegeben</translation>
    </message>
    <message>
        <source>正在整理本月记录…</source>
        <translation>Die Einträge des Monats werden zusammengestellt …</translation>
    </message>
    <message>
        <source>月记录暂不可用，请切换月份后重试</source>
        <translation>Monatseinträge nicht verfügbar. Wechsle den Monat, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>正在读取当天记录…</source>
        <translation>Einträge des Tages werden gelesen …</translation>
    </message>
    <message>
        <source>记录暂不可用</source>
        <translation>Einträge nicht verfügbar</translation>
    </message>
    <message>
        <source>当天暂无耳机佩戴记录</source>
        <translation>An diesem Tag kein Kopfhörer getragen</translation>
    </message>
    <message>
        <source>当天暂无耳机输出记录</source>
        <translation>An diesem Tag keine Kopfhörerausgabe</translation>
    </message>
    <message>
        <source>尚未到来</source>
        <translation>Noch nicht</translation>
    </message>
    <message>
        <source>&lt;1分</source>
        <translation>&lt;1 Min.</translation>
    </message>
    <message>
        <source>%d分</source>
        <translation>%d Min.</translation>
    </message>
    <message>
        <source>%d时%02d分</source>
        <translation>%d Std. %02d Min.</translation>
    </message>
    <message>
        <source>心情 · %@ %@</source>
        <translation>Stimmung · %@ %@</translation>
    </message>
    <message numerus="yes">
        <source>佩戴 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>%lld-mal getragen · am längsten %@</numerusform>
            <numerusform>%lld-mal getragen · am längsten %@</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>输出 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>%lld-mal ausgegeben · am längsten %@</numerusform>
            <numerusform>%lld-mal ausgegeben · am längsten %@</numerusform>
        </translation>
    </message>
    <message>
        <source>聆听卡</source>
        <translation>Hörkarte</translation>
    </message>
    <message>
        <source>像一张卡面那样展示今天的聆听时长。</source>
        <translation>Zeigt die heutige Hörzeit wie eine Kartenvorderseite.</translation>
    </message>
    <message>
        <source>今日</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>耳机排行</source>
        <translation>Kopfhörer-Rangliste</translation>
    </message>
    <message>
        <source>今日聆听时长与近 7 天使用最多的耳机。</source>
        <translation>Heutige Hörzeit und die meistgenutzten Kopfhörer der letzten 7 Tage.</translation>
    </message>
    <message numerus="yes">
        <source>今日 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>Heute %lld Sitzung · längste %@</numerusform>
            <numerusform>Heute %lld Sitzungen · längste %@</numerusform>
        </translation>
    </message>
    <message>
        <source>近 7 天耳机排行</source>
        <translation>Kopfhörer-Rangliste, letzte 7 Tage</translation>
    </message>
    <message>
        <source>近 7 天还没有排行</source>
        <translation>Noch keine Rangliste für die letzten 7 Tage</translation>
    </message>
    <message>
        <source>平均分贝调谐盘</source>
        <translation>Pegel-Skala</translation>
    </message>
    <message>
        <source>把今天的平均分贝放进收音机调谐面板，指针居中不动，刻度随读数平移。</source>
        <translation>Der heutige Durchschnittspegel auf einer Radioskala: Der Zeiger bleibt in der Mitte, die Skala wandert mit dem Messwert.</translation>
    </message>
    <message>
        <source>今日平均</source>
        <translation>Heute im Schnitt</translation>
    </message>
    <message>
        <source>本月留声</source>
        <translation>Dieser Monat</translation>
    </message>
    <message>
        <source>回看本月每天的聆听时长。</source>
        <translation>Ein Rückblick auf die Hörzeit jedes Tages in diesem Monat.</translation>
    </message>
    <message>
        <source>今天聆听最多的耳机</source>
        <translation>Heute am meisten gehört</translation>
    </message>
    <message>
        <source>今日聆听总时长</source>
        <translation>Hörzeit heute gesamt</translation>
    </message>
    <message>
        <source>今日聆听最多</source>
        <translation>Heute am meisten gehört</translation>
    </message>
    <message numerus="yes">
        <source>佩戴了 %lld 天</source>
        <translation>
            <numerusform>%lld Tag getragen</numerusform>
            <numerusform>%lld Tage getragen</numerusform>
        </translation>
    </message>
    <message>
        <source>总聆听时长</source>
        <translation>Hörzeit gesamt</translation>
    </message>
    <message>
        <source>把主力耳机的累计聆听档案收进小组件。</source>
        <translation>Das Hörarchiv deines Hauptkopfhörers als Widget.</translation>
    </message>
    <message>
        <source>指定耳机</source>
        <translation>Gewählter Kopfhörer</translation>
    </message>
    <message>
        <source>显示内容</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>显示样式</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>极简数据</source>
        <translation>Spotlight</translation>
    </message>
    <message>
        <source>用耳机图案展示今日聆听时长，可切换显示样式。</source>
        <translation>Die Hörzeit von heute mit Bildern deiner Kopfhörer, im gewählten Stil.</translation>
    </message>
    <message>
        <source>耳机带</source>
        <translation>Kopfhörerband</translation>
    </message>
    <message>
        <source>耳机档案</source>
        <translation>Kopfhörerarchiv</translation>
    </message>
    <message>
        <source>还没有聆听记录</source>
        <translation>Noch keine Hörzeit erfasst</translation>
    </message>
    <message>
        <source>选择显示今日聆听或总聆听时长。</source>
        <translation>Zeigt die Hörzeit von heute oder die gesamte Hörzeit.</translation>
    </message>
    <message>
        <source>选择耳机</source>
        <translation>Kopfhörer wählen</translation>
    </message>
    <message>
        <source>长按小组件以选择耳机</source>
        <translation>Widget gedrückt halten, um Kopfhörer zu wählen</translation>
    </message>
    <message>
        <source>编辑小组件</source>
        <translation>Widget bearbeiten</translation>
    </message>
    <message>
        <source>正在整理…</source>
        <translation>Wird vorbereitet …</translation>
    </message>
    <message>
        <source>历史未同步</source>
        <translation>Verlauf nicht synchronisiert</translation>
    </message>
    <message>
        <source>第 %lld 副，共 %lld 副耳机</source>
        <translation>Kopfhörer %lld von %lld</translation>
    </message>
    <message>
        <source>耳机选择</source>
        <translation>Kopfhörerauswahl</translation>
    </message>
    <message>
        <source>上一副耳机</source>
        <translation>Vorherige Kopfhörer</translation>
    </message>
    <message>
        <source>下一副耳机</source>
        <translation>Nächste Kopfhörer</translation>
    </message>
    <message>
        <source>周</source>
        <translation>Woche</translation>
    </message>
    <message>
        <source>月</source>
        <translation>Monat</translation>
    </message>
    <message>
        <source>年</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>聆听统计</source>
        <translation>Hörstatistik</translation>
    </message>
    <message>
        <source>更新失败，仍显示 %@</source>
        <translation>Aktualisierung fehlgeschlagen, weiterhin %@</translation>
    </message>
    <message>
        <source>正在更新，当前显示 %@</source>
        <translation>Wird aktualisiert, angezeigt: %@</translation>
    </message>
    <message>
        <source>较上期 %@%@</source>
        <translation>ggü. Vorperiode %@%@</translation>
    </message>
    <message>
        <source>统计暂不可用，请切换周期重试。</source>
        <translation>Statistik nicht verfügbar. Wechsle den Zeitraum, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>累计佩戴时长</source>
        <translation>Tragezeit gesamt</translation>
    </message>
    <message>
        <source>累计输出时长</source>
        <translation>Ausgabezeit gesamt</translation>
    </message>
    <message>
        <source>日均佩戴时长</source>
        <translation>Tragezeit pro Tag</translation>
    </message>
    <message>
        <source>日均输出时长</source>
        <translation>Ausgabezeit pro Tag</translation>
    </message>
    <message>
        <source>有记录天数</source>
        <translation>Tage mit Einträgen</translation>
    </message>
    <message>
        <source>%lld 天</source>
        <translation>%lld T.</translation>
    </message>
    <message>
        <source>个人纪录</source>
        <translation>Persönliche Rekorde</translation>
    </message>
    <message>
        <source>单日佩戴最长</source>
        <translation>Längster Tragetag</translation>
    </message>
    <message>
        <source>单日输出最长</source>
        <translation>Längster Ausgabetag</translation>
    </message>
    <message>
        <source>单次佩戴最长</source>
        <translation>Längste Tragesitzung</translation>
    </message>
    <message>
        <source>单次输出最长</source>
        <translation>Längste Ausgabesitzung</translation>
    </message>
    <message>
        <source>连续记录最长</source>
        <translation>Längste Serie</translation>
    </message>
    <message>
        <source>单月佩戴最长</source>
        <translation>Längster Tragemonat</translation>
    </message>
    <message>
        <source>单月输出最长</source>
        <translation>Längster Ausgabemonat</translation>
    </message>
    <message>
        <source>用得最久的耳机</source>
        <translation>Am längsten genutzte Kopfhörer</translation>
    </message>
    <message>
        <source>戴得最久的耳机</source>
        <translation>Am längsten getragene Kopfhörer</translation>
    </message>
    <message>
        <source>音量趋势</source>
        <translation>Lautstärkeverlauf</translation>
    </message>
    <message>
        <source>所选周期的累计佩戴时长</source>
        <translation>Laufende Tragezeit im gewählten Zeitraum</translation>
    </message>
    <message>
        <source>所选周期的累计输出时长</source>
        <translation>Laufende Ausgabezeit im gewählten Zeitraum</translation>
    </message>
    <message>
        <source>音量趋势，单位为 dB(A)</source>
        <translation>Lautstärkeverlauf in dB(A)</translation>
    </message>
    <message>
        <source>上一周期</source>
        <translation>Vorheriger Zeitraum</translation>
    </message>
    <message>
        <source>下一周期</source>
        <translation>Nächster Zeitraum</translation>
    </message>
    <message>
        <source>统计周期</source>
        <translation>Statistikzeitraum</translation>
    </message>
    <message>
        <source>各日期的佩戴时长，单位为小时</source>
        <translation>Tragezeit pro Datum in Stunden</translation>
    </message>
    <message>
        <source>各日期的输出时长，单位为小时</source>
        <translation>Ausgabezeit pro Datum in Stunden</translation>
    </message>
    <message numerus="yes">
        <source>天</source>
        <translation>
            <numerusform>Tag</numerusform>
            <numerusform>Tage</numerusform>
        </translation>
    </message>
    <message>
        <source>自动匹配</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>无法读取这张照片，请重新选取。</source>
        <translation>Dieses Foto kann nicht gelesen werden. Bitte wähle ein anderes.</translation>
    </message>
    <message>
        <source>未能抠出耳机，请换一张主体清晰、背景简单的照片。</source>
        <translation>Die Kopfhörer konnten nicht freigestellt werden. Versuche ein Foto mit klarem Motiv und schlichtem Hintergrund.</translation>
    </message>
    <message>
        <source>未能旋转图片，请重试。</source>
        <translation>Das Bild konnte nicht gedreht werden. Bitte versuche es erneut.</translation>
    </message>
    <message>
        <source>未能抠出耳机，已保留原图。</source>
        <translation>Die Kopfhörer konnten nicht freigestellt werden; das Originalbild wurde beibehalten.</translation>
    </message>
    <message>
        <source>「%@」会从耳机列表和统计中移除。开启 iCloud 同步后，删除状态也会同步到其他设备。原始记录会保留，可在「设置 → 已删除设备」恢复。</source>
        <translation>„%@“ wird aus der Kopfhörerliste und der Statistik entfernt. Bei aktiver iCloud-Synchronisierung gilt das Entfernen auch auf deinen anderen Geräten. Die ursprünglichen Einträge bleiben erhalten und lassen sich unter Einstellungen → Entfernte Geräte wiederherstellen.</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>设备图片</source>
        <translation>Gerätebild</translation>
    </message>
    <message>
        <source>删除耳机…</source>
        <translation>Kopfhörer entfernen …</translation>
    </message>
    <message>
        <source>删除耳机</source>
        <translation>Kopfhörer entfernen</translation>
    </message>
    <message>
        <source>删除耳机？</source>
        <translation>Kopfhörer entfernen?</translation>
    </message>
    <message>
        <source>卡片颜色</source>
        <translation>Kartenfarbe</translation>
    </message>
    <message>
        <source>机身颜色</source>
        <translation>Gehäusefarbe</translation>
    </message>
    <message>
        <source>电量显示样式</source>
        <translation>Akkuanzeige</translation>
    </message>
    <message>
        <source>累计统计</source>
        <translation>Statistik zählen</translation>
    </message>
    <message>
        <source>全部记录</source>
        <translation>Alle Einträge</translation>
    </message>
    <message>
        <source>指定日期</source>
        <translation>Ab einem Datum</translation>
    </message>
    <message>
        <source>起始日期</source>
        <translation>Startdatum</translation>
    </message>
    <message>
        <source>搜索品牌或型号</source>
        <translation>Marke oder Modell suchen</translation>
    </message>
    <message>
        <source>从型号目录选图</source>
        <translation>Aus dem Modellkatalog wählen</translation>
    </message>
    <message>
        <source>从型号目录选图…</source>
        <translation>Aus dem Modellkatalog wählen …</translation>
    </message>
    <message>
        <source>自定义图片…</source>
        <translation>Eigenes Bild …</translation>
    </message>
    <message>
        <source>恢复默认图片</source>
        <translation>Standardbild wiederherstellen</translation>
    </message>
    <message>
        <source>自动抠图</source>
        <translation>Hintergrund entfernen</translation>
    </message>
    <message>
        <source>向左旋转</source>
        <translation>Nach links drehen</translation>
    </message>
    <message>
        <source>向右旋转</source>
        <translation>Nach rechts drehen</translation>
    </message>
    <message>
        <source>正在处理图片</source>
        <translation>Bild wird verarbeitet</translation>
    </message>
    <message>
        <source>无法处理图片</source>
        <translation>Bild kann nicht verarbeitet werden</translation>
    </message>
    <message>
        <source>无法保存耳机设置</source>
        <translation>Kopfhörereinstellungen können nicht gesichert werden</translation>
    </message>
    <message>
        <source>无法删除耳机</source>
        <translation>Kopfhörer können nicht entfernt werden</translation>
    </message>
    <message>
        <source>没有与“%@”相符的结果</source>
        <translation>Keine Ergebnisse für „%@“</translation>
    </message>
    <message>
        <source>累计佩戴</source>
        <translation>Tragevorgänge</translation>
    </message>
    <message>
        <source>累计输出</source>
        <translation>Ausgaben</translation>
    </message>
    <message>
        <source>第一次佩戴</source>
        <translation>Zuerst getragen</translation>
    </message>
    <message>
        <source>第一次输出</source>
        <translation>Erste Ausgabe</translation>
    </message>
    <message>
        <source>最近一次佩戴</source>
        <translation>Zuletzt getragen</translation>
    </message>
    <message>
        <source>最近一次输出</source>
        <translation>Letzte Ausgabe</translation>
    </message>
    <message>
        <source>无法保存应用语言，已恢复原来的语言。</source>
        <translation>Die App-Sprache konnte nicht gesichert werden. Die vorherige Sprache wurde wiederhergestellt.</translation>
    </message>
    <message>
        <source>无法保存此设置，已恢复原来的选择。</source>
        <translation>Diese Einstellung konnte nicht gesichert werden. Die vorherige Auswahl wurde wiederhergestellt.</translation>
    </message>
    <message>
        <source>更改未能保存，已恢复为上次保存的设置。</source>
        <translation>Die Änderung konnte nicht gesichert werden. Die zuletzt gesicherten Einstellungen wurden wiederhergestellt.</translation>
    </message>
    <message>
        <source>无法从密钥环读取配对码</source>
        <translation>Kopplungscode kann nicht aus dem Schlüsselbund gelesen werden</translation>
    </message>
    <message>
        <source>无法将配对码存入密钥环</source>
        <translation>Kopplungscode kann nicht im Schlüsselbund gespeichert werden</translation>
    </message>
    <message>
        <source>另一个程序改写了 Hushtally 的设置文件（例如放回了较早的副本）。此后所做的更改都不会保存。请退出 Hushtally 并重新打开。</source>
        <translation>Ein anderes Programm hat die Einstellungsdatei von Hushtally überschrieben (zum Beispiel mit einer älteren Kopie). Seitdem vorgenommene Änderungen werden nicht gesichert. Beende Hushtally und öffne es erneut.</translation>
    </message>
    <message>
        <source>设置文件已被其他程序更改</source>
        <translation>Die Einstellungsdatei wurde von einem anderen Programm geändert</translation>
    </message>
</context>
</TS>
