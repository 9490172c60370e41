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
</context>
</TS>
