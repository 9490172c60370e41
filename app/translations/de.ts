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
        <source>有线耳机</source>
        <translation>Kabelgebundene Kopfhörer</translation>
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
</context>
</TS>
