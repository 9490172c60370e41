<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>跟隨系統</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>不足 1 分鐘</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>有線耳機</translation>
    </message>
    <message>
        <source>当前耳机已删除</source>
        <translation>目前耳機已刪除</translation>
    </message>
    <message>
        <source>当前耳机记录已关闭</source>
        <translation>目前耳機記錄已關閉</translation>
    </message>
    <message>
        <source>无法读取本机记录</source>
        <translation>無法讀取本機記錄</translation>
    </message>
    <message>
        <source>暂时无法保存本机记录</source>
        <translation>暫時無法儲存本機記錄</translation>
    </message>
    <message>
        <source>正在记录 · %@</source>
        <translation>正在記錄 · %@</translation>
    </message>
    <message>
        <source>等待播放 · %@</source>
        <translation>等待播放 · %@</translation>
    </message>
    <message>
        <source>等待耳机输出</source>
        <translation>等待耳機輸出</translation>
    </message>
    <message>
        <source>记录已关闭</source>
        <translation>記錄已關閉</translation>
    </message>
    <message>
        <source>记录已暂停</source>
        <translation>記錄已暫停</translation>
    </message>
</context>
</TS>
